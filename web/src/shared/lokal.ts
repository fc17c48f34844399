// Local storage that never throws: an unreadable store reads as "nothing stored", a failing write is ignored.

function store(): Storage | null {
    try {
        return globalThis.localStorage ?? null;
    } catch {
        return null;
    }
}

export function lokalLesen(key: string): string | null {
    try {
        return store()?.getItem(key) ?? null;
    } catch {
        return null;
    }
}

export function lokalSchreiben(key: string, value: string): void {
    try {
        store()?.setItem(key, value);
    } catch {
        // private mode or full quota: the value is simply not kept
    }
}

export function lokalEntfernen(key: string): void {
    try {
        store()?.removeItem(key);
    } catch {
        // as above
    }
}

/** The stored JSON value, or `fallback` when nothing or something unreadable is stored. */
export function lokalJson<T>(key: string, fallback: T): T {
    const text = lokalLesen(key);
    if (text === null) return fallback;
    try {
        return JSON.parse(text) as T;
    } catch {
        return fallback;
    }
}

/** The stored number when it lies in min..max, else `fallback`. */
export function lokalZahl(key: string, min: number, max: number, fallback: number): number {
    const text = lokalLesen(key);
    if (text === null || text.trim() === "") return fallback;
    const value = Number(text);
    return Number.isFinite(value) && value >= min && value <= max ? value : fallback;
}
