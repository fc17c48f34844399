// Tests only: the profile database behind the mock bridge, a real SQLite database in memory (sql.js). It is
// made as the native side makes one (src/vault/tresor): foreign keys on, then the schema's migrations
// (src/shell/schema) in version order, each in a transaction of its own with its bookkeeping row. The SQL
// commands are answered as src/vault/tresor/sql.cpp answers them:
// - values bind to "$n" by number ("$0" and numbers past the list stay NULL); a boolean binds as the text
//   "true"/"false", an array or object as its JSON text. NB: sql.js binds a whole number as an integer where
//   the native side binds every number as a real: the column's affinity makes them the same, except in a
//   TEXT column (5 lands as "5", natively as "5.0"). Bare "?" parameters are not supported.
// - every statement of the text runs in turn, each prepared after the one before it ran;
// - sql_select answers the rows of all of them as objects, each column name once where it first appears
//   (the last value wins): integers and reals as numbers (a non-finite real as null), text, null, a blob as
//   the list of its bytes;
// - sql_execute answers { rowsAffected, lastInsertId }: the changes of the statements that changed rows
//   themselves, and the connection's last inserted row id;
// - an error comes back as SQLite's own text, e.g. "UNIQUE constraint failed: …".
import initSqlJs, { type Database, type SqlJsStatic, type SqlValue, type Statement } from "sql.js";
import { invoke } from "../../bridge";
import type { Json, SqlErgebnis } from "../../bridge/commands";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { vergissDb } from "./db";

const SKRIPTE = import.meta.glob<string>("../../../../src/shell/schema/sql/*.sql", { query: "?raw", import: "default", eager: true });
const LISTE = Object.values(
    import.meta.glob<string>("../../../../src/shell/schema/migrationen.cpp", { query: "?raw", import: "default", eager: true }),
)[0];

interface Migration {
    version: number;
    description: string;
    sql: string;
}

/** The migrations as migrationen() lists them: versions and descriptions from its table, each with the one
 * script named "<version, four digits>_….sql"; versions 1 to n without gaps, every script used. */
function migrationen(): Migration[] {
    if (!LISTE) throw new Error("migrationen.cpp nicht gefunden");
    const eintraege = [...LISTE.matchAll(/^\s*\{ (\d+), "((?:[^"\\]|\\.)*)" \},$/gm)].map((m) => ({ version: Number(m[1]), description: m[2] ?? "" }));
    const dateien = Object.entries(SKRIPTE).map(([pfad, sql]) => ({ name: pfad.slice(pfad.lastIndexOf("/") + 1), sql }));
    if (eintraege.length === 0 || dateien.length !== eintraege.length) throw new Error(`${eintraege.length} Migrationen, ${dateien.length} Skripte`);
    return eintraege.map(({ version, description }, i) => {
        if (version !== i + 1) throw new Error(`Migration ${version} an Stelle ${i + 1}`);
        const passend = dateien.filter((d) => d.name.startsWith(`${String(version).padStart(4, "0")}_`));
        if (passend.length !== 1) throw new Error(`Migration ${version}: ${passend.length} Skripte`);
        return { version, description, sql: passend[0]!.sql };
    });
}

let sqlJs: Promise<SqlJsStatic> | null = null;

/** A new database in memory with the whole schema, as sql_laden leaves a new profile's file. */
export async function schemaDatenbank(): Promise<Database> {
    const SQL = await (sqlJs ??= initSqlJs());
    const db = new SQL.Database();
    db.run("PRAGMA foreign_keys = ON");
    db.run(
        "CREATE TABLE IF NOT EXISTS _migrationen (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, execution_time BIGINT NOT NULL)",
    );
    for (const m of migrationen()) {
        const beginn = performance.now();
        const checksum = new Uint8Array(await crypto.subtle.digest("SHA-384", new TextEncoder().encode(m.sql)));
        db.run("BEGIN IMMEDIATE");
        try {
            db.run(m.sql);
            db.run("INSERT INTO _migrationen (version, description, success, checksum, execution_time) VALUES (?, ?, TRUE, ?, -1)", [m.version, m.description, checksum]);
            db.run("COMMIT");
        } catch (error) {
            db.run("ROLLBACK");
            throw new Error(`Migration ${m.version}: ${fehlertext(error)}`);
        }
        db.run("UPDATE _migrationen SET execution_time = ? WHERE version = ?", [Math.round((performance.now() - beginn) * 1e6), m.version]);
    }
    return db;
}

const fehlertext = (error: unknown): string => (error instanceof Error ? error.message : String(error));

function binden(wert: Json): SqlValue {
    if (wert === null || typeof wert === "number" || typeof wert === "string") return wert;
    if (typeof wert === "boolean") return wert ? "true" : "false";
    return JSON.stringify(wert);
}

function alsJson(wert: SqlValue): Json {
    if (wert instanceof Uint8Array) return Array.from(wert);
    if (typeof wert === "number" && !Number.isFinite(wert)) return null;
    return wert;
}

const einzeln = (db: Database, query: string): SqlValue => db.exec(query)[0]?.values[0]?.[0] ?? null;

/** Runs the statements of `query` one after another; `jeZeile` sees every row. */
function durchlaufen(db: Database, query: string, values: Json[], jeZeile: (anweisung: Statement) => void = () => {}): SqlErgebnis {
    const werte = Object.fromEntries(values.map((v, i) => [`$${i + 1}`, binden(v)]));
    let rowsAffected = 0;
    try {
        for (const anweisung of db.iterateStatements(query)) {
            anweisung.bind(werte);
            const vorher = einzeln(db, "SELECT total_changes()");
            while (anweisung.step()) jeZeile(anweisung);
            // As natively: only a statement that changed rows itself adds its count.
            if (einzeln(db, "SELECT total_changes()") !== vorher) rowsAffected += db.getRowsModified();
        }
    } catch (error) {
        throw fehlertext(error);
    }
    return { rowsAffected, lastInsertId: Number(einzeln(db, "SELECT last_insert_rowid()")) };
}

function auswaehlen(db: Database, query: string, values: Json[]): Record<string, Json>[] {
    const zeilen: Record<string, Json>[] = [];
    durchlaufen(db, query, values, (anweisung) => {
        const namen = anweisung.getColumnNames();
        const zeile: Record<string, Json> = {};
        anweisung.get().forEach((wert, i) => (zeile[namen[i] ?? ""] = alsJson(wert)));
        zeilen.push(zeile);
    });
    return zeilen;
}

export interface TestDatenbank {
    readonly hub: MockHub;
    readonly db: Database;
    /** The SQL commands as the page calls them, through the bridge. */
    select(query: string, values?: Json[]): Promise<Record<string, Json>[]>;
    execute(query: string, values?: Json[]): Promise<SqlErgebnis>;
}

/** A fresh database with the schema behind a mock bridge for the window "dancer", which answers
 * profil_db_url, sql_laden, sql_execute and sql_select on it; the page's opened database is forgotten. */
export async function testDatenbank(url = "sqlite:quonda.db"): Promise<TestDatenbank> {
    const db = await schemaDatenbank();
    const hub = new MockHub();
    const offen = (args: { db: string }) => {
        if (args.db !== url) throw `Datenbank nicht geöffnet: ${args.db}`;
    };
    hub.handle("profil_db_url", () => url);
    hub.handle("sql_laden", (args: { db: string }) => {
        if (args.db !== url) throw `unbekannte Datenbank: ${args.db}`;
        return url;
    });
    hub.handle("sql_execute", (args: { db: string; query: string; values: Json[] }) => {
        offen(args);
        return durchlaufen(db, args.query, args.values);
    });
    hub.handle("sql_select", (args: { db: string; query: string; values: Json[] }) => {
        offen(args);
        return auswaehlen(db, args.query, args.values);
    });
    installTransport(hub.connect("dancer"));
    vergissDb();
    return {
        hub,
        db,
        select: (query, values = []) => invoke("sql_select", { db: url, query, values }),
        execute: (query, values = []) => invoke("sql_execute", { db: url, query, values }),
    };
}
