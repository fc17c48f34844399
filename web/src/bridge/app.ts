// The application's own facts.
import { call } from "./core";

/** The running application's version, e.g. "0.40.0". */
export function getVersion(): Promise<string> {
    return call<string>("plugin:app|version");
}
