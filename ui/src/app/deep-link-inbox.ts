/**
 * The main page's queue of received links. Links are taken in arrival order and carried out
 * one at a time, and only once the first lists are loaded, so that a link naming an entity
 * finds it.
 */
export class DeepLinkInbox {
  #pending: string[] = [];
  #ready = false;
  #draining = false;

  constructor(private readonly run: (link: string) => Promise<void>) {}

  push(links: readonly string[]): void {
    this.#pending.push(...links);
    void this.#drain();
  }

  /** Opens (or closes) the gate; queued links run once it is open. */
  setReady(ready: boolean): void {
    this.#ready = ready;
    void this.#drain();
  }

  async #drain(): Promise<void> {
    if (this.#draining) return;
    this.#draining = true;
    try {
      while (this.#ready && this.#pending.length > 0) {
        const link = this.#pending.shift()!;
        await this.run(link).catch(() => undefined);
      }
    } finally {
      this.#draining = false;
    }
  }
}
