// The native file and message dialogs.
import { call } from "./core";

export interface DialogFilter {
    name: string;
    extensions: string[];
}

export interface OpenOptions {
    title?: string;
    defaultPath?: string;
    directory?: boolean;
    multiple?: boolean;
    filters?: DialogFilter[];
}

export interface SaveOptions {
    title?: string;
    defaultPath?: string;
    filters?: DialogFilter[];
}

export interface MessageOptions {
    title?: string;
    kind?: "info" | "warning" | "error";
    okLabel?: string;
    cancelLabel?: string;
}

/** The picked path (paths with `multiple`), or null when the user cancelled. */
export function open(options: OpenOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenOptions): Promise<string | null>;
export function open(options: OpenOptions = {}): Promise<string | string[] | null> {
    return call<string | string[] | null>("plugin:dialog|open", { options });
}

/** The chosen path, or null when the user cancelled. */
export function save(options: SaveOptions = {}): Promise<string | null> {
    return call<string | null>("plugin:dialog|save", { options });
}

/** Shows a message box; answers the label of the pressed button. */
export function message(text: string, options: MessageOptions = {}): Promise<string> {
    return call<string>("plugin:dialog|message", { message: text, ...options });
}

/** A message box with OK and Cancel: true only when the OK button ("Ok" unless relabelled) was pressed. */
export async function confirm(text: string, options: MessageOptions = {}): Promise<boolean> {
    const pressed = await message(text, { ...options, cancelLabel: options.cancelLabel ?? "Cancel" });
    return pressed === (options.okLabel ?? "Ok");
}
