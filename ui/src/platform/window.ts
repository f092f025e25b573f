import { invoke } from './bridge';

export type WindowLabel = 'main' | 'quick-pane';
export interface PhysicalSize {
  width: number;
  height: number;
}
export interface PhysicalPosition {
  x: number;
  y: number;
}

const op = <T>(name: string, args: object = {}) => invoke<T>(`plugin:window|${name}`, args);

/** Operations on the window that runs the calling page. */
export const currentWindow = {
  label: () => op<WindowLabel>('label'),
  show: () => op<null>('show'),
  hide: () => op<null>('hide'),
  close: () => op<null>('close'),
  minimize: () => op<null>('minimize'),
  unminimize: () => op<null>('unminimize'),
  maximize: () => op<null>('maximize'),
  unmaximize: () => op<null>('unmaximize'),
  toggleMaximize: () => op<null>('toggle_maximize'),
  startDragging: () => op<null>('start_dragging'),
  setFocus: () => op<null>('set_focus'),
  setFullscreen: (fullscreen: boolean) => op<null>('set_fullscreen', { fullscreen }),
  isMaximized: () => op<boolean>('is_maximized'),
  isMinimized: () => op<boolean>('is_minimized'),
  isFullscreen: () => op<boolean>('is_fullscreen'),
  isVisible: () => op<boolean>('is_visible'),
  isFocused: () => op<boolean>('is_focused'),
  innerSize: () => op<PhysicalSize>('inner_size'),
  outerSize: () => op<PhysicalSize>('outer_size'),
  outerPosition: () => op<PhysicalPosition>('outer_position'),
  scaleFactor: () => op<number>('scale_factor'),
  /** Whether the window shows only its card, opaque (no compositing manager). */
  showsFramePart: () => op<boolean>('shows_frame_part'),
  /** How tall the content is, in CSS pixels; a window showing a part takes that height. */
  setContentHeight: (height: number) => op<null>('set_content_height', { height }),
};

export const windowState = {
  save: () => invoke<null>('plugin:window_state|save'),
  restore: () => invoke<null>('plugin:window_state|restore'),
};
