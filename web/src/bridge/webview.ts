// The page's own webview: its zoom and the files dragged onto it.
import { call, currentBridge, type EventCallback, type UnlistenFn } from "./core";
import { listen } from "./events";
import type { Position } from "./window";

export type DragDropEvent =
    | { type: "enter"; paths: string[]; position: Position }
    | { type: "over"; position: Position }
    | { type: "drop"; paths: string[]; position: Position }
    | { type: "leave" };

export class AppWebview {
    constructor(readonly label: string) {}

    async setZoom(value: number): Promise<void> {
        await call("plugin:webview|set_webview_zoom", { value });
    }

    /** Files dragged over the webview; positions in physical pixels relative to it. */
    onDragDropEvent(handler: EventCallback<DragDropEvent>): Promise<UnlistenFn> {
        return listen<DragDropEvent>("webview://drag-drop", handler, { kind: "AnyLabel", label: this.label });
    }
}

export function getCurrentWebview(): AppWebview {
    return new AppWebview(currentBridge().label);
}
