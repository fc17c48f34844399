// A failed call's text as the user sees it: the vault's and the shell's German messages unchanged.
export function fehlerText(e: unknown): string {
    if (e instanceof Error) return e.message;
    return String(e);
}
