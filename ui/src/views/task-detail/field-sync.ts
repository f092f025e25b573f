/**
 * Keeps one edited text field (a task's title or body) and the file it is saved to from
 * overwriting each other.
 *
 * The field knows three texts: `local`, what the user sees; `base`, the last text the core
 * confirmed as written (or the text the field was loaded with); and the texts sent but not
 * yet confirmed. A value seen in the cache that is none of these was written by another
 * program. When the user has typed nothing since `base`, the field takes it over; when
 * both sides changed, the field keeps the user's text, holds back its own writes until the
 * user types again or chooses, and hands the outside text to the caller to keep reachable.
 */
export type Observation =
  { kind: 'none' } | { kind: 'take'; text: string } | { kind: 'conflict'; outside: string };

/** Decides whether a text seen in the cache is one the field knows. */
export type SameText = (seen: string, known: string) => boolean;

const exactly: SameText = (seen, known) => seen === known;

/**
 * A body read back from its file has lost its carriage returns and the blank lines at its
 * ends, so the answer to a write of "Notes\n" shows "Notes": the same text, not another
 * program's.
 */
export const sameBodyReadBack: SameText = (seen, known) => {
  const canonical = (text: string) => text.replace(/\r/g, '').replace(/^[ \t\n]+|[ \t\n]+$/g, '');
  return seen === known || canonical(seen) === canonical(known);
};

/** Texts sent long ago cannot come back as an echo; the list stays short. */
const MAX_PENDING = 200;
const MAX_WRITTEN = 20;

export class FieldSync {
  private base: string;
  private localText: string;
  private pending: string[] = [];
  /** Texts confirmed earlier: a fetch answered out of turn may still show one. */
  private written: string[] = [];
  /** Keystrokes so far; the editor counts them before it reports its text. */
  private keystrokes = 0;
  /** Typed but not yet reported (the WYSIWYG editor reports after a pause). */
  private dirty = false;
  /** While set: the keystroke count when an outside change collided with the user's text. */
  private heldAt: number | null = null;

  constructor(
    initial: string,
    private readonly same: SameText = exactly,
  ) {
    this.base = initial;
    this.localText = initial;
  }

  get local(): string {
    return this.localText;
  }

  /** Whether an outside change is waiting for the user's choice. */
  get held(): boolean {
    return this.heldAt !== null;
  }

  /** The user typed; the text follows later through `edit(text, false)`. */
  touch(): void {
    this.keystrokes += 1;
    this.dirty = true;
  }

  /**
   * Records the user's new text (`typed`: this call is the keystroke itself, as in the
   * title field); returns whether it should be written now. After a collision, a text
   * reported without any keystroke since is not the user's answer yet.
   */
  edit(text: string, typed = true): boolean {
    if (typed) this.keystrokes += 1;
    this.dirty = false;
    this.localText = text;
    if (this.heldAt !== null) {
      if (this.keystrokes === this.heldAt) return false;
      this.heldAt = null;
    }
    return true;
  }

  /**
   * The text the file holds when the next write reaches it: the last text sent (writes
   * reach the file in the order they are sent), or the confirmed one.
   */
  get expected(): string {
    return this.pending.length > 0 ? this.pending[this.pending.length - 1]! : this.base;
  }

  /** The text is on its way to the core. */
  sent(text: string): void {
    this.pending.push(text);
    if (this.pending.length > MAX_PENDING) this.pending.shift();
  }

  /** The core wrote the text: it is what the file holds now. */
  confirmed(text: string): void {
    this.base = text;
    this.written.push(text);
    if (this.written.length > MAX_WRITTEN) this.written.shift();
    const index = this.pending.indexOf(text);
    if (index >= 0) this.pending.splice(0, index + 1);
  }

  /** A write failed: the file still holds what it held. */
  failed(text: string): void {
    const index = this.pending.indexOf(text);
    if (index >= 0) this.pending.splice(index, 1);
  }

  /** A value of the field seen in the cache (optimistic, confirmed or fetched). */
  observe(remote: string): Observation {
    const known = (text: string) => this.same(remote, text);
    if (
      known(this.localText) ||
      known(this.base) ||
      this.pending.some(known) ||
      this.written.some(known)
    ) {
      return { kind: 'none' };
    }
    const userTyped = this.dirty || this.localText !== this.base || this.pending.length > 0;
    this.base = remote;
    this.pending = [];
    this.written = [];
    if (!userTyped) {
      this.localText = remote;
      return { kind: 'take', text: remote };
    }
    this.heldAt = this.keystrokes;
    return { kind: 'conflict', outside: remote };
  }

  /** The user chose the outside text (or any text) over their own. */
  replace(text: string): void {
    this.localText = text;
    this.dirty = false;
    this.heldAt = null;
  }

  /** The user chose to keep their text; it is written now. */
  keepLocal(): string {
    this.heldAt = null;
    return this.localText;
  }
}
