// Calling the application's commands by name, typed by the command map.
import type { Commands } from "./commands";
import { call } from "./core";

type ArgsOf<K extends keyof Commands> = Commands[K]["args"];

/** Arguments may be left out when the command has none or only optional ones. */
type ArgsParam<K extends keyof Commands> = object extends ArgsOf<K> ? [args?: ArgsOf<K>] : [args: ArgsOf<K>];

/** Calls the command `cmd`; a failure rejects with the command's error text, a plain string. */
export function invoke<K extends keyof Commands>(cmd: K, ...args: ArgsParam<K>): Promise<Commands[K]["result"]> {
    return call<Commands[K]["result"]>(cmd, args[0]);
}
