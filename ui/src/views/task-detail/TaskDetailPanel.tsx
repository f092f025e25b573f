import { useEffect, useRef, useState } from 'react';
import { useText } from '../../text/use-text';
import { MENU_OUTSIDE_CONTROLS } from '../../commands/use-context-menus';
import { CompletionCheckbox } from '../../components/CompletionCheckbox';
import { useOpenTask } from '../../data/use-open-task';
import { useUpdateTask } from '../../data/use-writes';
import type { Task, TaskUpdate } from '../../platform';
import { toggleCompletion } from '../../rules/completion';
import { focusTaskRow } from '../../state/actions';
import { useTaskDetailStore } from '../../state/task-detail-store';
import { BodyEditor } from './BodyEditor';
import { ConflictResolution } from './ConflictResolution';
import { DetailFields, type OpenPicker } from './DetailFields';
import { DetailFooter } from './DetailFooter';
import { TitleField, type TitleFieldHandle } from './TitleField';

/** The right panel: the open task in full, every field editable. */
export function TaskDetailPanel() {
  const t = useText();
  const openTaskId = useTaskDetailStore((state) => state.openTaskId);
  const task = useOpenTask(openTaskId);
  if (!task) {
    return (
      <div
        className="flex h-full items-center justify-center bg-subtle px-6 text-center text-[13px] text-muted"
        data-testid="detail-empty"
      >
        {t('taskDetail.empty')}
      </div>
    );
  }
  // One set of fields per task: switching tasks starts the title and body afresh.
  return <TaskDetail key={task.id} task={task} />;
}

function TaskDetail({ task }: { task: Task }) {
  const t = useText();
  const update = useUpdateTask();
  const [openPicker, setOpenPicker] = useState<OpenPicker>(null);
  const titleRef = useRef<TitleFieldHandle>(null);
  const pendingFocus = useTaskDetailStore((state) => state.pendingFocusField);
  const clearPendingFocus = useTaskDetailStore((state) => state.clearPendingFocus);

  useEffect(() => {
    if (!pendingFocus) return;
    if (pendingFocus === 'title') titleRef.current?.focusAndSelect();
    else setOpenPicker(pendingFocus);
    clearPendingFocus();
  }, [pendingFocus, clearPendingFocus]);

  // The panel's pickers are field edits the user watches happen: no toast over the panel.
  const send = (fields: Omit<TaskUpdate, 'id'>) =>
    update.mutate({ id: task.id, ...fields, quiet: true });

  return (
    <section
      aria-label={t('taskDetail.label')}
      data-testid="task-detail"
      // A right click on the panel offers the task's menu; its fields and pickers keep theirs.
      data-task-id={task.id}
      {...MENU_OUTSIDE_CONTROLS}
      onKeyDown={(event) => {
        // Escape that no picker or popup inside has taken leaves the panel for the list.
        if (event.key !== 'Escape' || event.defaultPrevented) return;
        if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return;
        event.preventDefault();
        focusTaskRow(task.id);
      }}
      className="flex h-full min-h-0 flex-col gap-2 overflow-y-auto bg-app pt-4"
    >
      <div className="flex items-start gap-2.5 px-4">
        <div className="pt-[3px]">
          <CompletionCheckbox
            status={task.status}
            size="large"
            onToggle={() => update.mutate({ ...toggleCompletion(task), quiet: true })}
          />
        </div>
        <TitleField ref={titleRef} taskId={task.id} title={task.title} />
      </div>
      <ConflictResolution task={task} />
      <DetailFields task={task} send={send} openPicker={openPicker} setOpenPicker={setOpenPicker} />
      <BodyEditor taskId={task.id} body={task.body} />
      <DetailFooter task={task} />
    </section>
  );
}
