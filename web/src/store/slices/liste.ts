import type { MitId } from "../types";

export const mitPatch = <T extends MitId>(liste: T[], id: string, felder: Partial<T>): T[] =>
    liste.map((e) => (e.id === id ? { ...e, ...felder } : e));

export const ohne = <T extends MitId>(liste: T[], id: string): T[] => liste.filter((e) => e.id !== id);
