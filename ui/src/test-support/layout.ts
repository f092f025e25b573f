import { afterAll, beforeAll } from 'vitest';

/**
 * jsdom lays nothing out, so every element is zero pixels high and a virtual list shows no
 * rows. Gives elements that match `selector` a client height for the tests of one file, and
 * stubs ResizeObserver, which jsdom lacks.
 */
export function withScrollAreaHeight(selector: string, height: number) {
  const original = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'clientHeight');
  beforeAll(() => {
    globalThis.ResizeObserver ??= class {
      observe() {}
      unobserve() {}
      disconnect() {}
    };
    Object.defineProperty(HTMLElement.prototype, 'clientHeight', {
      configurable: true,
      get(this: HTMLElement) {
        return this.matches(selector) ? height : 0;
      },
    });
  });
  afterAll(() => {
    if (original) Object.defineProperty(HTMLElement.prototype, 'clientHeight', original);
  });
}
