// The web settings record in memory as a React value that follows every load and save.
import { useSyncExternalStore } from "react";
import { onWebSettingsChange, webSettings } from "./einstellungen";

export function useWebEinstellungen() {
    return useSyncExternalStore(onWebSettingsChange, webSettings);
}
