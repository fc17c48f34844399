// The one door to the native side: commands, events, channels, the own window and webview, monitors, the
// dialog, process, update and HTTP plugins, and file addresses. Nothing outside this folder knows how
// the page talks to the native side.
export { invoke } from "./invoke";
export type { Commands } from "./commands";
export { listen, once, listenScoped, emit, emitTo } from "./events";
export type { Event, EventCallback, ListenTarget, UnlistenFn } from "./core";
export { rohTextZiel } from "./core";
export { Channel } from "./channel";
export {
    getCurrentWindow,
    currentMonitor,
    availableMonitors,
    AppWindow,
    LogicalSize,
    PhysicalSize,
    LogicalPosition,
    PhysicalPosition,
} from "./window";
export type { Monitor, Position, Size } from "./window";
export { getCurrentWebview, AppWebview } from "./webview";
export type { DragDropEvent } from "./webview";
export { getVersion } from "./app";
export * as dialog from "./dialog";
export * as process from "./process";
export * as updater from "./updater";
export { httpFetch, REQUEST_CANCELLED } from "./http";
export { convertFileSrc } from "./fileSrc";
export { errorText } from "./protocol";
