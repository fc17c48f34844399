// The world companion's status for the views that draw around it (the plasma glow, the 3D world): where its
// foot is, how tall it is, which way it faces, its state and speed. Written every frame while it runs.

export interface BegleiterStatus {
    aktiv: boolean;
    /** Foot point on the screen. */
    x: number;
    y: number;
    hoehe: number;
    links: boolean;
    zustand: string;
    /** Vertical part of the flight direction (−1 up … 1 down). */
    flugY: number;
    /** Pointer speed in px per second. */
    tempo: number;
}

const INAKTIV: BegleiterStatus = { aktiv: false, x: 0, y: 0, hoehe: 0, links: false, zustand: "steht", flugY: 0, tempo: 0 };

let stand: BegleiterStatus = INAKTIV;

export function begleiterStatus(): BegleiterStatus {
    return stand;
}

export function begleiterStatusSetzen(neu: Omit<BegleiterStatus, "aktiv">): void {
    stand = { ...neu, aktiv: true };
}

export function begleiterStatusAus(): void {
    stand = INAKTIV;
}
