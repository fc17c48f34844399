// Addresses under which the webview loads local files (inside the asset scope).
import { currentBridge } from "./core";

/** The address of the local file at `path`: percent-encoded whole, so no character of it acts as syntax. */
export function convertFileSrc(path: string): string {
    return currentBridge().fileSrc(path);
}
