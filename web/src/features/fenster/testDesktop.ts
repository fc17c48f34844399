// Tests only: a virtual desktop behind the mock bridge, one window "dancer" on a list of monitors with the
// cursor, the settings table and a record of every window change, answering as the native side does.
import { MockHub } from "../../bridge/mock";
import type { Monitor } from "../../bridge";

export interface Fenster {
    x: number;
    y: number;
    width: number;
    height: number;
    alwaysOnTop: boolean;
    allWorkspaces: boolean;
    ignoreCursor: boolean | null;
    /** The page's click regions: undefined until sent, null for the whole window. */
    klickFlaechen?: { x: number; y: number; w: number; h: number }[] | null;
    fullscreen: boolean;
    focused: boolean;
}

export function monitor(x: number, y: number, width: number, height: number, scaleFactor = 1): Monitor {
    return { name: null, position: { x, y }, size: { width, height }, scaleFactor };
}

const ueberlappung = (a: number, al: number, b: number, bl: number) => Math.max(0, Math.min(a + al, b + bl) - Math.max(a, b));

export class TestDesktop {
    readonly hub = new MockHub();
    monitore: Monitor[] = [monitor(0, 0, 1920, 1080)];
    fenster: Fenster = {
        x: 0,
        y: 0,
        width: 940,
        height: 1000,
        alwaysOnTop: true,
        allWorkspaces: true,
        ignoreCursor: null,
        fullscreen: false,
        focused: false,
    };
    cursor: [number, number] = [0, 0];
    settings = new Map<string, string>();
    /** Window changes in order, as "position 968,68". */
    readonly aenderungen: string[] = [];
    /** Commands that fail from now on. */
    readonly kaputt = new Set<string>();

    constructor() {
        const h = (cmd: string, fn: (a: never) => unknown) =>
            this.hub.handle(cmd, (a: never) => {
                if (this.kaputt.has(cmd)) throw `${cmd} failed`;
                return fn(a);
            });
        const w = (name: string) => `plugin:window|${name}`;
        const merke = (text: string) => this.aenderungen.push(text);
        h(w("outer_position"), () => ({ x: this.fenster.x, y: this.fenster.y }));
        h(w("inner_position"), () => ({ x: this.fenster.x, y: this.fenster.y }));
        h(w("outer_size"), () => ({ width: this.fenster.width, height: this.fenster.height }));
        h(w("scale_factor"), () => this.aktuellerMonitor()?.scaleFactor ?? 1);
        h(w("current_monitor"), () => this.aktuellerMonitor());
        h(w("available_monitors"), () => this.monitore);
        h(w("set_position"), (a: { value: { x: number; y: number; type: string } }) => {
            const s = a.value.type === "Logical" ? (this.aktuellerMonitor()?.scaleFactor ?? 1) : 1;
            this.fenster.x = Math.round(a.value.x * s);
            this.fenster.y = Math.round(a.value.y * s);
            merke(`position ${this.fenster.x},${this.fenster.y}`);
            return null;
        });
        h(w("set_size"), (a: { value: { width: number; height: number; type: string } }) => {
            const s = a.value.type === "Logical" ? (this.aktuellerMonitor()?.scaleFactor ?? 1) : 1;
            this.fenster.width = Math.round(a.value.width * s);
            this.fenster.height = Math.round(a.value.height * s);
            merke(`size ${this.fenster.width}x${this.fenster.height}`);
            return null;
        });
        const schalter = (name: string, feld: "alwaysOnTop" | "allWorkspaces" | "fullscreen" | "ignoreCursor") =>
            h(w(name), (a: { value: boolean }) => {
                this.fenster[feld] = a.value;
                merke(`${name} ${a.value}`);
                return null;
            });
        schalter("set_always_on_top", "alwaysOnTop");
        schalter("set_visible_on_all_workspaces", "allWorkspaces");
        schalter("set_fullscreen", "fullscreen");
        schalter("set_ignore_cursor_events", "ignoreCursor");
        h(w("set_resizable"), () => null);
        h(w("is_fullscreen"), () => this.fenster.fullscreen);
        h(w("set_focus"), () => {
            this.fenster.focused = true;
            merke("focus");
            return null;
        });
        for (const name of ["minimize", "hide"]) h(w(name), () => (merke(name), null));
        // The page may not show or unminimise its own window.
        for (const name of ["show", "unminimize"]) h(w(name), () => Promise.reject(`Command plugin:window|${name} not allowed by ACL`));
        h("cursor_pos", () => this.cursor);
        h("fenster_klickflaechen", (a: { flaechen: Fenster["klickFlaechen"] }) => {
            this.fenster.klickFlaechen = a.flaechen;
            merke(`klickflaechen ${a.flaechen === null ? "null" : a.flaechen?.length}`);
            return null;
        });
        h("vordergrund_menue", (a: { an: boolean }) => (merke(`menue ${a.an}`), null));
        h("vordergrund_setzen", (a: { an: boolean }) => {
            this.fenster.alwaysOnTop = a.an;
            this.fenster.allWorkspaces = a.an;
            merke(`vorne ${a.an}`);
            return null;
        });
        h("profil_db_url", () => "sqlite:quonda.db");
        h("sql_laden", (a: { db: string }) => a.db);
        h("sql_select", (a: { query: string; values: string[] }) => {
            const v = this.settings.get(a.values[0]!);
            return v === undefined ? [] : [{ value: v }];
        });
        h("sql_execute", (a: { values: string[] }) => {
            this.settings.set(a.values[0]!, a.values[1]!);
            return { rowsAffected: 1, lastInsertId: 0 };
        });
    }

    /** The monitor that holds the largest part of the window. */
    aktuellerMonitor(): Monitor | null {
        let best: Monitor | null = null;
        let flaeche = 0;
        for (const m of this.monitore) {
            const f =
                ueberlappung(this.fenster.x, this.fenster.width, m.position.x, m.size.width) *
                ueberlappung(this.fenster.y, this.fenster.height, m.position.y, m.size.height);
            if (f > flaeche) {
                best = m;
                flaeche = f;
            }
        }
        return best;
    }
}
