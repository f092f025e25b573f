import { useVirtualizer } from '@tanstack/react-virtual';
import { isSameDay } from 'date-fns';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useText } from '../../text/use-text';
import {
  fullDate,
  monthAndYear,
  monthShort,
  scrollMonthLabel,
  weekdayLong,
  weekdayShort,
} from './date-labels';
import {
  DEFAULT_ROW_HEIGHT,
  ROW_HEIGHT_EMS,
  WEEK_ROW_COUNT,
  daysOfRow,
  isDisabledDate,
  rowOfDate,
  type DateBounds,
} from './week-rows';
import { dayCellId } from './element-ids';

/** Rows kept in the page beyond those in view, on each side. */
const OVERSCAN_ROWS = 10;
/** The month overlay hides this long after the user stops scrolling. */
const OVERLAY_LINGER_MS = 100;
/** Scrolls the picker makes itself never show the month overlay for this long. */
const SELF_SCROLL_QUIET_MS = 300;
/** The highlighted day shows its month once it has stayed highlighted this long. */
const HIGHLIGHT_SETTLE_MS = 20;

interface WeekCalendarProps {
  baseId: string;
  highlighted: Date;
  today: Date;
  bounds: DateBounds;
  onPick: (date: Date) => void;
}

/** Endless Monday-to-Sunday week rows; only the rows near the view exist in the page. */
export function WeekCalendar({ baseId, highlighted, today, bounds, onPick }: WeekCalendarProps) {
  const t = useText();
  const scrollRef = useRef<HTMLDivElement>(null);
  const [rowHeight, setRowHeight] = useState(DEFAULT_ROW_HEIGHT);
  const [viewHeight, setViewHeight] = useState(0);
  const quietUntil = useRef(0);
  const [overlay, setOverlay] = useState<string | null>(null);
  const overlayTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const [settled, setSettled] = useState<Date | null>(null);

  const virtualizer = useVirtualizer({
    count: WEEK_ROW_COUNT,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeight,
    overscan: OVERSCAN_ROWS,
    // The first render already holds the highlighted week; the exact centring follows
    // once the view's height is known.
    initialOffset: () => Math.max(rowOfDate(highlighted) * rowHeight - 3 * rowHeight, 0),
  });

  const selfScroll = useCallback((offset: number) => {
    quietUntil.current = performance.now() + SELF_SCROLL_QUIET_MS;
    const element = scrollRef.current;
    if (element) element.scrollTop = offset;
  }, []);

  // Rows follow the calendar's font size, measured again whenever it is resized.
  useLayoutEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const measure = () => {
      const fontSize = parseFloat(getComputedStyle(element).fontSize);
      if (fontSize > 0) setRowHeight(Math.round(fontSize * ROW_HEIGHT_EMS));
      setViewHeight(element.clientHeight);
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => virtualizer.measure(), [virtualizer, rowHeight]);

  // On opening (once the popup has its size), the highlighted week sits in the middle;
  // afterwards the view moves only as far as a keyboard move needs.
  const opened = useRef(false);
  const row = rowOfDate(highlighted);
  useLayoutEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const top = row * rowHeight;
    const view = viewHeight;
    if (view === 0) return;
    if (!opened.current) {
      selfScroll(top - (view - rowHeight) / 2);
      opened.current = true;
      return;
    }
    const margin = rowHeight / 2;
    if (top - margin < element.scrollTop) selfScroll(top - margin);
    else if (top + rowHeight + margin > element.scrollTop + view) {
      selfScroll(top + rowHeight + margin - view);
    }
  }, [row, rowHeight, viewHeight, selfScroll]);

  useEffect(() => {
    const timer = setTimeout(() => setSettled(highlighted), HIGHLIGHT_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [highlighted]);
  useEffect(() => () => clearTimeout(overlayTimer.current), []);

  const items = virtualizer.getVirtualItems();
  const onScroll = () => {
    if (performance.now() < quietUntil.current) return;
    const middle = items[Math.floor(items.length / 2)];
    if (!middle) return;
    // The Thursday decides which month a week belongs to when it spans two.
    setOverlay(scrollMonthLabel(daysOfRow(middle.index)[3]!, today));
    clearTimeout(overlayTimer.current);
    overlayTimer.current = setTimeout(() => setOverlay(null), OVERLAY_LINGER_MS);
  };
  const scrolling = overlay !== null;
  const headerDays = daysOfRow(0);

  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="date-picker-calendar">
      <div role="row" className="grid grid-cols-7 border-b border-line px-1 pb-1">
        {headerDays.map((day) => (
          <div
            key={day.getDay()}
            role="columnheader"
            aria-label={weekdayLong(day)}
            className="text-center text-[11px] font-medium text-faint"
          >
            <span aria-hidden>{weekdayShort(day)}</span>
          </div>
        ))}
      </div>
      <div className="sr-only" aria-live="polite">
        {monthAndYear(highlighted)}
      </div>
      <div className="relative min-h-0 flex-1">
        <div
          ref={scrollRef}
          role="grid"
          aria-label={t('datePicker.calendar')}
          aria-readonly
          data-testid="date-picker-rows"
          onScroll={onScroll}
          className="scrollbar-hidden absolute inset-0 overflow-y-auto px-1"
        >
          <div
            role="presentation"
            className="relative w-full"
            style={{ height: virtualizer.getTotalSize() }}
          >
            {items.map((item) => {
              const days = daysOfRow(item.index);
              const firstAt = days.findIndex((day) => day.getDate() === 1);
              return (
                <div
                  key={item.key}
                  role="row"
                  data-month-start={firstAt >= 0 || undefined}
                  className="absolute left-0 grid w-full grid-cols-7"
                  style={{ top: item.start, height: rowHeight }}
                >
                  {days.map((day, column) => (
                    <DayCell
                      key={column}
                      id={dayCellId(baseId, day)}
                      day={day}
                      disabled={isDisabledDate(day, bounds)}
                      highlighted={isSameDay(day, highlighted)}
                      showMonth={
                        day.getDate() === 1 ||
                        (settled !== null && isSameDay(day, settled) && isSameDay(day, highlighted))
                      }
                      isToday={isSameDay(day, today)}
                      dimmed={scrolling}
                      separator={firstAt < 0 ? null : column >= firstAt ? 'above' : 'below'}
                      onPick={onPick}
                    />
                  ))}
                </div>
              );
            })}
          </div>
        </div>
        {overlay !== null && (
          <div
            data-testid="date-picker-month-overlay"
            className="pointer-events-none absolute inset-0 flex items-center justify-center"
          >
            <span className="rounded-lg border border-line bg-app px-3 py-1 text-base font-semibold text-fg shadow-[var(--shadow)]">
              {overlay}
            </span>
          </div>
        )}
      </div>
    </div>
  );
}

interface DayCellProps {
  id: string;
  day: Date;
  disabled: boolean;
  highlighted: boolean;
  showMonth: boolean;
  isToday: boolean;
  dimmed: boolean;
  /** Where the line between two months runs past this cell. */
  separator: 'above' | 'below' | null;
  onPick: (date: Date) => void;
}

function DayCell({
  id,
  day,
  disabled,
  highlighted,
  showMonth,
  isToday,
  dimmed,
  separator,
  onPick,
}: DayCellProps) {
  const look = disabled ? 'disabled' : highlighted ? 'highlighted' : isToday ? 'today' : 'plain';
  return (
    <div
      id={id}
      role="gridcell"
      aria-selected={highlighted}
      aria-disabled={disabled || undefined}
      aria-label={fullDate(day)}
      data-look={look}
      data-separator={separator ?? undefined}
      data-date={`${day.getFullYear()}-${day.getMonth() + 1}-${day.getDate()}`}
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => {
        if (!disabled) onPick(day);
      }}
      className={`group flex items-center justify-center p-0.5 transition-opacity data-[separator=above]:shadow-[inset_0_1px_0_var(--border-strong)] data-[separator=below]:shadow-[inset_0_-1px_0_var(--border-strong)] ${dimmed ? 'opacity-50' : ''}`}
    >
      <span className="flex h-full w-full flex-col items-center justify-center rounded-md text-[13px] leading-none tabular-nums text-fg group-hover:bg-hover group-data-[look=disabled]:text-faint group-data-[look=disabled]:line-through group-data-[look=disabled]:opacity-60 group-data-[look=disabled]:group-hover:bg-transparent group-data-[look=highlighted]:bg-accent group-data-[look=highlighted]:font-semibold group-data-[look=highlighted]:text-accent-fg group-data-[look=today]:font-semibold group-data-[look=today]:text-accent">
        {showMonth && (
          <span className="mb-0.5 text-[9px] font-semibold uppercase tracking-wide opacity-80">
            {monthShort(day)}
          </span>
        )}
        <span>{day.getDate()}</span>
      </span>
    </div>
  );
}
