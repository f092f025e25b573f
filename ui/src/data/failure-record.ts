import { commands } from './command-access';
import { formatCommandError } from './error-format';

/** What the crash screen knows about a drawing failure. */
export interface CrashDetails {
  error: string;
  stack: string;
  componentStack?: string;
}

/** The file name of a crash record: "crash-" and the crash time in epoch milliseconds. */
export const crashRecordName = (time: number) => `crash-${time}`;

/** The record kept in the recovery folder; the page's address and agent help place it. */
export function crashRecord(
  details: CrashDetails,
  time: number,
  page: { url: string; userAgent: string },
) {
  return {
    timestamp: time,
    state: { url: page.url, userAgent: page.userAgent, timestamp: new Date(time).toISOString() },
    crashInfo: {
      error: details.error,
      stack: details.stack,
      ...(details.componentStack === undefined ? {} : { componentStack: details.componentStack }),
    },
    userAgent: page.userAgent,
    url: page.url,
  };
}

/** Saves a crash record; resolves with the error text when the save failed. */
export async function saveCrashRecord(
  details: CrashDetails,
  time: number = Date.now(),
): Promise<string | null> {
  const page = { url: location.href, userAgent: navigator.userAgent };
  try {
    const saved = await commands.saveEmergencyData(
      crashRecordName(time),
      crashRecord(details, time, page),
    );
    return saved.status === 'error' ? formatCommandError(saved.error) : null;
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}
