// The update plugin: asks for a newer release, and downloads and installs it with progress reports.
import { Channel } from "./channel";
import { call } from "./core";

export type DownloadEvent =
    | { event: "Started"; data: { contentLength?: number } }
    | { event: "Progress"; data: { chunkLength: number } }
    | { event: "Finished" };

interface Found {
    rid: number;
    version: string;
    currentVersion: string;
    date: string | null;
    body: string | null;
    downloadPage?: string | null;
}

export interface Update {
    version: string;
    currentVersion: string;
    date: string | null;
    body: string | null;
    /** Where the release can be downloaded by hand, when the build names such a page. */
    downloadPage: string | null;
    downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void>;
}

/** The offered update, or null when the running version is the newest. */
export async function check(): Promise<Update | null> {
    const found = await call<Found | null>("plugin:updater|check");
    if (!found) return null;
    return {
        version: found.version,
        currentVersion: found.currentVersion,
        date: found.date ?? null,
        body: found.body ?? null,
        downloadPage: found.downloadPage ?? null,
        async downloadAndInstall(onEvent) {
            // NB: the channel stays open after the reply: its last messages may arrive after it.
            const progress = new Channel<DownloadEvent>((event) => onEvent?.(event));
            await call("plugin:updater|download_and_install", { rid: found.rid, onEvent: progress });
        },
    };
}
