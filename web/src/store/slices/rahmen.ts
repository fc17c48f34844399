// View, mode, activity, the panel, the companion and the language.
import type { StateCreator } from "zustand";
import { panelOeffnen, panelZurueck, type Panel } from "../panel";
import type { OwnFigure } from "../../features/eigeneFiguren/typen";
import type { Activity, ImageSourceMode, Mode, View } from "../types";

export interface RahmenSlice {
    view: View;
    mode: Mode;
    activity: Activity;
    providerStatus: string;
    modelName: string | null;
    panel: Panel | null;
    panelVerlauf: Panel[];
    actionPose: string | null;
    blickLinks: boolean;
    eigeneFiguren: OwnFigure[];
    liftY: number;
    companion: string;
    imageStyle: string;
    language: string;
    imageSourceMode: ImageSourceMode;
    imageDropActive: boolean;
    spieleOffen: boolean;
    spieleStart: string | null;
    micAktiv: boolean;
    micSpricht: boolean;
    dashboardOffen: boolean;
    setView: (view: View) => void;
    setMode: (mode: Mode) => void;
    setActivity: (activity: Activity) => void;
    setProviderStatus: (status: string, model?: string | null) => void;
    setModelName: (model: string | null) => void;
    setPanel: (next: Panel | null) => void;
    panelZurueck: () => void;
    setActionPose: (pose: string | null) => void;
    setBlickLinks: (links: boolean) => void;
    setEigeneFiguren: (figuren: OwnFigure[]) => void;
    setLiftY: (y: number) => void;
    setCompanion: (id: string) => void;
    setImageStyle: (style: string) => void;
    setLanguage: (language: string) => void;
    setImageSourceMode: (mode: ImageSourceMode) => void;
    setImageDropActive: (active: boolean) => void;
    setSpieleOffen: (open: boolean, start?: string | null) => void;
    setSpieleStart: (start: string | null) => void;
    setMicAktiv: (an: boolean) => void;
    setMicSpricht: (spricht: boolean) => void;
    setDashboardOffen: (open: boolean) => void;
}

export const rahmenSlice: StateCreator<RahmenSlice, [], [], RahmenSlice> = (set) => ({
    view: "dancer",
    mode: "idle",
    activity: "greeting",
    providerStatus: "loading",
    modelName: null,
    panel: null,
    panelVerlauf: [],
    actionPose: null,
    blickLinks: false,
    eigeneFiguren: [],
    liftY: 0,
    companion: "quonda",
    imageStyle: "fantasy",
    language: "de",
    imageSourceMode: "model",
    imageDropActive: false,
    spieleOffen: false,
    spieleStart: null,
    micAktiv: false,
    micSpricht: false,
    dashboardOffen: false,
    setView: (view) => set({ view }),
    setMode: (mode) => set({ mode }),
    setActivity: (activity) => set({ activity }),
    setProviderStatus: (providerStatus, modelName = null) => set({ providerStatus, modelName }),
    setModelName: (modelName) => set({ modelName }),
    setPanel: (next) => set((s) => panelOeffnen(s, next)),
    panelZurueck: () => set((s) => panelZurueck(s)),
    setActionPose: (actionPose) => set({ actionPose }),
    setBlickLinks: (blickLinks) => set({ blickLinks }),
    setEigeneFiguren: (eigeneFiguren) => set({ eigeneFiguren }),
    setLiftY: (liftY) => set({ liftY }),
    setCompanion: (companion) => set({ companion }),
    setImageStyle: (imageStyle) => set({ imageStyle }),
    setLanguage: (language) => set({ language }),
    setImageSourceMode: (imageSourceMode) => set({ imageSourceMode }),
    setImageDropActive: (imageDropActive) => set({ imageDropActive }),
    setSpieleOffen: (spieleOffen, start) =>
        set((s) => ({ spieleOffen, spieleStart: spieleOffen ? (start === undefined ? s.spieleStart : start) : null })),
    setSpieleStart: (spieleStart) => set({ spieleStart }),
    setMicAktiv: (micAktiv) => set({ micAktiv }),
    setMicSpricht: (micSpricht) => set({ micSpricht }),
    setDashboardOffen: (dashboardOffen) => set({ dashboardOffen }),
});
