// The page's own window and the monitors: the window operations the interface uses and the window's events.
import { call, currentBridge, type EventCallback, type UnlistenFn } from "./core";
import { listen } from "./events";

export class LogicalSize {
    readonly type = "Logical";
    constructor(
        readonly width: number,
        readonly height: number,
    ) {}
}

export class PhysicalSize {
    readonly type = "Physical";
    constructor(
        readonly width: number,
        readonly height: number,
    ) {}
}

export class LogicalPosition {
    readonly type = "Logical";
    constructor(
        readonly x: number,
        readonly y: number,
    ) {}
}

export class PhysicalPosition {
    readonly type = "Physical";
    constructor(
        readonly x: number,
        readonly y: number,
    ) {}
}

/** Positions and sizes as the native side answers them: physical pixels. */
export interface Position {
    x: number;
    y: number;
}

export interface Size {
    width: number;
    height: number;
}

export interface Monitor {
    name: string | null;
    position: Position;
    size: Size;
    scaleFactor: number;
}

export class AppWindow {
    constructor(readonly label: string) {}

    async show(): Promise<void> {
        await call("plugin:window|show");
    }
    async hide(): Promise<void> {
        await call("plugin:window|hide");
    }
    async minimize(): Promise<void> {
        await call("plugin:window|minimize");
    }
    async unminimize(): Promise<void> {
        await call("plugin:window|unminimize");
    }
    async setFocus(): Promise<void> {
        await call("plugin:window|set_focus");
    }
    isFullscreen(): Promise<boolean> {
        return call<boolean>("plugin:window|is_fullscreen");
    }
    async setFullscreen(value: boolean): Promise<void> {
        await call("plugin:window|set_fullscreen", { value });
    }
    async setResizable(value: boolean): Promise<void> {
        await call("plugin:window|set_resizable", { value });
    }
    async setSize(value: LogicalSize | PhysicalSize): Promise<void> {
        await call("plugin:window|set_size", { value });
    }
    async setPosition(value: LogicalPosition | PhysicalPosition): Promise<void> {
        await call("plugin:window|set_position", { value });
    }
    async setAlwaysOnTop(value: boolean): Promise<void> {
        await call("plugin:window|set_always_on_top", { value });
    }
    async setVisibleOnAllWorkspaces(value: boolean): Promise<void> {
        await call("plugin:window|set_visible_on_all_workspaces", { value });
    }
    async setIgnoreCursorEvents(value: boolean): Promise<void> {
        await call("plugin:window|set_ignore_cursor_events", { value });
    }
    outerPosition(): Promise<Position> {
        return call<Position>("plugin:window|outer_position");
    }
    innerPosition(): Promise<Position> {
        return call<Position>("plugin:window|inner_position");
    }
    outerSize(): Promise<Size> {
        return call<Size>("plugin:window|outer_size");
    }
    scaleFactor(): Promise<number> {
        return call<number>("plugin:window|scale_factor");
    }

    /** Focus gained (true) or lost (false). */
    onFocusChanged(handler: EventCallback<boolean>): Promise<UnlistenFn> {
        return listen<boolean>("window://focus", handler, { kind: "AnyLabel", label: this.label });
    }
    /** The new outer position. */
    onMoved(handler: EventCallback<Position>): Promise<UnlistenFn> {
        return listen<Position>("window://moved", handler, { kind: "AnyLabel", label: this.label });
    }
    /** The new inner size. */
    onResized(handler: EventCallback<Size>): Promise<UnlistenFn> {
        return listen<Size>("window://resized", handler, { kind: "AnyLabel", label: this.label });
    }
}

export function getCurrentWindow(): AppWindow {
    return new AppWindow(currentBridge().label);
}

/** The monitor that holds the page's window, or null. */
export function currentMonitor(): Promise<Monitor | null> {
    return call<Monitor | null>("plugin:window|current_monitor");
}

export function availableMonitors(): Promise<Monitor[]> {
    return call<Monitor[]>("plugin:window|available_monitors");
}
