// The run state that the figure following the pointer in the full-screen world writes every frame; the
// figure views read whether it runs, its speed and its vertical flight direction from it.

export interface Lauf {
    aktiv: boolean;
    x: number;
    y: number;
    hoehe: number;
    links: boolean;
    zustand: string;
    flugY: number;
    tempo: number;
}

export const lauf: Lauf = { aktiv: false, x: 0, y: 0, hoehe: 120, links: false, zustand: "steht", flugY: 0, tempo: 0 };

export function laufZuruecksetzen(): void {
    Object.assign(lauf, { aktiv: false, x: 0, y: 0, hoehe: 120, links: false, zustand: "steht", flugY: 0, tempo: 0 });
}
