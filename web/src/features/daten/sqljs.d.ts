// Tests only: the part of sql.js (SQLite compiled to WebAssembly) that testDatenbank.ts uses.
declare module "sql.js" {
    export type SqlValue = number | string | Uint8Array | null;

    export interface Statement {
        /** Binds by parameter name ("$1"); names the statement does not have are skipped. */
        bind(values: Record<string, SqlValue>): boolean;
        step(): boolean;
        get(): SqlValue[];
        getColumnNames(): string[];
    }

    export interface Database {
        /** Runs every statement of `sql` (sqlite3_exec), or the first one with `params` bound. */
        run(sql: string, params?: SqlValue[]): Database;
        exec(sql: string): { columns: string[]; values: SqlValue[][] }[];
        /** The statements of `sql`, each prepared when the one before it has been stepped. */
        iterateStatements(sql: string): Iterable<Statement>;
        /** sqlite3_changes(). */
        getRowsModified(): number;
        close(): void;
    }

    export interface SqlJsStatic {
        Database: new () => Database;
    }

    export default function initSqlJs(): Promise<SqlJsStatic>;
}
