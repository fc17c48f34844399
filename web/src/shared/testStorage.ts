// An in-memory local storage for tests, optionally failing on every access.
export class TestStorage implements Storage {
    private readonly map = new Map<string, string>();
    constructor(private readonly broken = false) {}
    get length(): number {
        return this.map.size;
    }
    clear(): void {
        this.map.clear();
    }
    getItem(key: string): string | null {
        if (this.broken) throw new Error("SecurityError");
        return this.map.get(key) ?? null;
    }
    key(index: number): string | null {
        return [...this.map.keys()][index] ?? null;
    }
    removeItem(key: string): void {
        this.map.delete(key);
    }
    setItem(key: string, value: string): void {
        if (this.broken) throw new Error("QuotaExceededError");
        this.map.set(key, String(value));
    }
}
