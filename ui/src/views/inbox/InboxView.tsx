import { useText } from '../../text/use-text';
import { CREATE_TASK_SHORTCUT, shortcutText } from '../../commands';
import { EmptyState } from '../../components/EmptyState';
import { ListPage } from '../../components/ListPage';
import { TaskList } from '../../components/TaskList';
import { useInbox } from './use-inbox';

/** Every task still to be sorted, in the user's own order. */
export function InboxView() {
  const t = useText();
  const inbox = useInbox();
  return (
    <ListPage testId="inbox-view">
      {inbox.tasks.length === 0 ? (
        !inbox.isLoading && (
          <EmptyState
            title={t('inbox.empty.title')}
            description={t('inbox.empty.description', { keys: shortcutText(CREATE_TASK_SHORTCUT) })}
          />
        )
      ) : (
        <TaskList
          tasks={inbox.tasks}
          containerId={inbox.containerId}
          label={t('view.inbox')}
          onTasksReorder={inbox.reorder}
          onTaskTitleChange={inbox.rename}
          onTaskStatusToggle={inbox.toggle}
          onCreateTask={inbox.create}
          onDeleteTask={inbox.remove}
          autoEditItemId={inbox.autoEditId}
          onAutoEditConsumed={inbox.consumeAutoEdit}
        />
      )}
    </ListPage>
  );
}
