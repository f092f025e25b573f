import { CalendarDays, CircleDot, Flag, FolderOpen, Snowflake } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useText } from '../text/use-text';
import { EntityPicker } from '../components/EntityPicker';
import { StatusPicker } from '../components/card/StatusPicker';
import { ReminderChip } from '../components/date-picker/ReminderChip';
import { DateChip } from '../components/date-picker/DateChip';
import { useStableCallback } from '../components/list/use-stable-callback';
import { commands } from '../data/command-access';
import type { Area, Project } from '../platform';
import { todayText } from '../rules/dates';
import { logger } from '../system/logger';
import { applyStoredTheme } from '../text/theme';
import { EMPTY_ENTRY, EXIT_DELAY_MS, FOCUS_DELAY_MS, type EntryPicker } from './entry-form';
import { entryKeyAction } from './entry-keys';
import { areaOptions, projectOptions } from './entry-options';
import { NotesField } from './NotesField';
import { saveEntry } from './save-entry';
import { TitleField } from './TitleField';
import { useMac } from './use-mac';
import { useWindowFocus } from './use-window-focus';

type FocusReturn = 'title' | 'notes' | null;

/**
 * The quick entry window's form. It starts empty every time the window gains the focus,
 * and hides the window when the focus leaves, like a popup.
 */
export function QuickEntryForm() {
  const t = useText();
  const mac = useMac();
  const [fields, setFields] = useState(EMPTY_ENTRY);
  const [projects, setProjects] = useState<Project[]>([]);
  const [areas, setAreas] = useState<Area[]>([]);
  const [openPicker, setOpenPicker] = useState<EntryPicker | null>(null);
  const [focusReturn, setFocusReturn] = useState<FocusReturn>(null);
  const [exiting, setExiting] = useState(false);
  const [saving, setSaving] = useState(false);
  // Read by the window's own handlers, which outlive a render.
  const exitingRef = useRef(false);
  // Counts the times the window was shown or focused, so a dismissal that a new showing
  // overtook can tell.
  const shownRef = useRef(0);
  const savingRef = useRef(false);
  const titleRef = useRef<HTMLTextAreaElement>(null);
  const notesRef = useRef<HTMLTextAreaElement>(null);

  const update = (patch: Partial<typeof fields>) => setFields((now) => ({ ...now, ...patch }));
  const focusLater = (target: 'title' | 'notes') =>
    window.setTimeout(
      () => (target === 'title' ? titleRef : notesRef).current?.focus(),
      FOCUS_DELAY_MS,
    );

  // A closing popup gives the focus back to its button when it unmounts; the field takes
  // it after that, once no popup is left.
  const focusAfterPopups = (target: 'title' | 'notes') => {
    let frames = 0;
    const attempt = () => {
      const popupLeft = document.querySelector('[data-radix-popper-content-wrapper]');
      if (popupLeft && ++frames < 60) requestAnimationFrame(attempt);
      else (target === 'title' ? titleRef : notesRef).current?.focus();
    };
    return window.setTimeout(attempt, FOCUS_DELAY_MS);
  };

  const reset = () => {
    setFields(EMPTY_ENTRY);
    setOpenPicker(null);
    setFocusReturn(null);
  };

  const loadLists = async () => {
    const [areaList, projectList] = await Promise.all([
      commands.listAreas().catch(() => null),
      commands.listProjects().catch(() => null),
    ]);
    if (areaList?.status === 'ok') setAreas(areaList.data);
    if (projectList?.status === 'ok') setProjects(projectList.data);
  };

  const restart = () => {
    applyStoredTheme();
    reset();
    void loadLists();
    focusLater('title');
  };

  const dismiss = async () => {
    setOpenPicker(null);
    exitingRef.current = true;
    setExiting(true);
    const shownBefore = shownRef.current;
    await new Promise((resolve) => window.setTimeout(resolve, EXIT_DELAY_MS));
    if (shownRef.current !== shownBefore) {
      // Shown again while leaving (the shortcut pressed twice quickly): the new showing wins.
      exitingRef.current = false;
      setExiting(false);
      restart();
      return;
    }
    const result = await commands.dismissQuickPane().catch((error: unknown) => ({
      status: 'error' as const,
      error,
    }));
    if (result.status === 'error') logger.error('Failed to dismiss quick pane', result.error);
    reset();
    exitingRef.current = false;
    setExiting(false);
  };

  const save = async () => {
    if (!fields.title.trim() || savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    const task = await saveEntry(fields, projects, areas);
    savingRef.current = false;
    setSaving(false);
    if (task) await dismiss();
  };

  useWindowFocus(
    () => {
      // The window came back (a show, or the user clicking it): start over.
      shownRef.current += 1;
      if (exitingRef.current) return;
      restart();
    },
    () => {
      // A window the shell has already hidden has nothing left to dismiss.
      if (document.visibilityState === 'hidden') return;
      if (!exitingRef.current) void dismiss();
    },
  );

  const toggleNotes = (visible: boolean) => {
    update({ notesVisible: visible });
    focusLater(visible ? 'notes' : 'title');
  };

  const openWithReturn = (picker: EntryPicker) => {
    const active = document.activeElement;
    setFocusReturn(
      active === titleRef.current ? 'title' : active === notesRef.current ? 'notes' : null,
    );
    setOpenPicker(picker);
  };

  const onKeyDown = useStableCallback((event: globalThis.KeyboardEvent) => {
    const action = entryKeyAction(event, mac);
    if (!action) return;
    event.preventDefault();
    switch (action) {
      case 'escape':
        event.stopPropagation();
        if (openPicker) setOpenPicker(null);
        else if (!exitingRef.current) void dismiss();
        return;
      case 'today':
        update({ scheduled: todayText() });
        return;
      case 'scheduled':
      case 'due':
      case 'defer':
      case 'status':
        openWithReturn(action);
        return;
      case 'toggle-notes':
        toggleNotes(!fields.notesVisible);
        return;
      case 'save':
        void save();
        return;
    }
  });

  useEffect(() => {
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [onKeyDown]);

  // A picker opened from a field gives the focus back to it when it closes.
  useEffect(() => {
    if (openPicker !== null || focusReturn === null) return undefined;
    const timer = focusAfterPopups(focusReturn);
    setFocusReturn(null);
    return () => window.clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only the picker closing counts
  }, [openPicker]);

  const picker = (name: EntryPicker) => ({
    open: openPicker === name,
    onOpenChange: (open: boolean) => setOpenPicker(open ? name : null),
  });

  const onTitleKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || event.metaKey || event.ctrlKey) return;
    event.preventDefault();
    if (fields.notesVisible) notesRef.current?.focus();
  };

  const canSave = fields.title.trim() !== '' && !saving;

  return (
    <div className="quick-entry-frame flex h-full items-start justify-center p-10">
      <div
        data-testid="quick-entry"
        data-state={exiting ? 'exiting' : 'open'}
        className="quick-entry-card w-full max-w-[620px] overflow-hidden rounded-2xl bg-app text-fg"
      >
        <div className="flex items-start gap-3 px-5 pt-5 pb-2">
          <span
            aria-hidden
            className="mt-[7px] h-4 w-4 shrink-0 rounded-[4px] border-[1.5px] border-line-strong"
          />
          <TitleField
            ref={titleRef}
            value={fields.title}
            onChange={(title) => update({ title })}
            onKeyDown={onTitleKeyDown}
            placeholder={t('quickEntry.titlePlaceholder')}
            label={t('quickEntry.title')}
          />
        </div>
        <NotesField
          ref={notesRef}
          visible={fields.notesVisible}
          value={fields.notes}
          onChange={(notes) => update({ notes })}
          placeholder={t('quickEntry.notesPlaceholder')}
          label={t('quickEntry.notes')}
        />
        <div className="flex flex-wrap items-center justify-end gap-1 px-4 pt-1 pb-3">
          <StatusPicker
            status={fields.status}
            onChange={(status) => {
              update({ status });
              setOpenPicker(null);
            }}
            {...picker('status')}
          />
          <DateChip
            icon={CalendarDays}
            value={fields.scheduled}
            onChange={(scheduled) => update({ scheduled })}
            tooltip={t('quickEntry.scheduled')}
            variant="scheduled"
            align="center"
            testId="entry-scheduled"
            {...picker('scheduled')}
          />
          <DateChip
            icon={Flag}
            value={fields.due}
            onChange={(due) => update({ due })}
            tooltip={t('quickEntry.due')}
            variant="due"
            align="center"
            testId="entry-due"
            {...picker('due')}
          />
          <DateChip
            icon={Snowflake}
            value={fields.deferUntil}
            onChange={(deferUntil) => update({ deferUntil })}
            tooltip={t('quickEntry.defer')}
            variant="defer"
            align="center"
            testId="entry-defer"
            {...picker('defer')}
          />
          <ReminderChip
            value={fields.reminder}
            onChange={(reminder) => update({ reminder })}
            align="center"
            testId="entry-remind"
          />
        </div>
        <div className="quick-entry-footer flex items-center gap-2 rounded-b-2xl border-t border-line bg-subtle px-3 py-2">
          <div className="flex min-w-0 flex-1 items-center gap-1">
            <div className="w-44 min-w-0">
              <EntityPicker
                value={fields.projectId}
                options={projectOptions(projects, fields.projectId)}
                onChange={(projectId) => update({ projectId })}
                icon={<CircleDot size={14} className="text-[var(--status-planning)]" />}
                placeholder={t('quickEntry.project')}
                emptyText={t('quickEntry.noProjects')}
                label={t('quickEntry.project')}
                testId="entry-project"
                {...picker('project')}
              />
            </div>
            <div className="w-44 min-w-0">
              <EntityPicker
                value={fields.areaId}
                options={areaOptions(areas, fields.areaId)}
                onChange={(areaId) => update({ areaId })}
                icon={<FolderOpen size={14} className="text-[var(--heading-teal-dot)]" />}
                placeholder={t('quickEntry.area')}
                emptyText={t('quickEntry.noAreas')}
                label={t('quickEntry.area')}
                testId="entry-area"
                {...picker('area')}
              />
            </div>
          </div>
          <button
            type="button"
            data-testid="entry-cancel"
            onClick={() => void dismiss()}
            className="h-7 rounded-md px-3 text-[13px] text-muted hover:bg-hover hover:text-fg"
          >
            {t('quickEntry.cancel')}
          </button>
          <button
            type="button"
            data-testid="entry-save"
            disabled={!canSave}
            onClick={() => void save()}
            className="h-7 rounded-md bg-accent px-3 text-[13px] font-medium text-accent-fg hover:opacity-90 disabled:opacity-40"
          >
            {t('quickEntry.save')}
          </button>
        </div>
      </div>
    </div>
  );
}
