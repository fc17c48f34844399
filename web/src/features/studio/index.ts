// What other features mount or call from the Studio: the panel, the three catalogues (the image catalogue
// also stands in the onboarding's senses step), the run display, the start-and-wait steps and the requests.
export { StudioPanel, MalStilWahl } from "./StudioPanel";
export { BildModelle } from "./BildModelle";
export { VideoModelle } from "./VideoModelle";
export { TonModelle } from "./TonModelle";
export { LaufAnzeige, AuftragsAnsicht } from "./LaufAnzeige";
export { GenFortschritt, spielwieseEintragen } from "./GenFortschritt";
export { startenUndWarten, startenUndWartenFigur } from "./studioStatus";
export { anfragen, werkzeugBereit, wbGenStarten, laufzeit } from "./auftraege";
export { useVideoStatus } from "./videoStatus";
