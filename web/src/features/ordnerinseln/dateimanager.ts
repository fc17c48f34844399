// Showing a file or folder in the file manager.
import { invoke } from "../../bridge";

export const zeigeImDateimanager = (pfad: string): void =>
    void invoke("reveal_in_finder", { path: pfad }).catch((e: unknown) => console.error("Im Dateimanager zeigen:", e));
