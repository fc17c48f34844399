// Ending and restarting the application.
import { call } from "./core";

export async function exit(code = 0): Promise<void> {
    await call("plugin:process|exit", { code });
}

export async function relaunch(): Promise<void> {
    await call("plugin:process|restart");
}
