// A channel: values that one native call streams back to this page while it runs. Passed as an argument, it
// travels as "__CHANNEL__:<id>".
import { currentBridge, type Bridge } from "./core";
import { CHANNEL_PREFIX } from "./protocol";

export class Channel<T> {
    readonly id: number;
    private readonly owner: Bridge;

    constructor(public onmessage: (message: T) => void = () => {}) {
        this.owner = currentBridge();
        this.id = this.owner.openChannel((payload) => this.onmessage(payload as T));
    }

    /** Stops delivery; later messages for this channel are dropped. */
    close(): void {
        this.owner.closeChannel(this.id);
    }

    toJSON(): string {
        return `${CHANNEL_PREFIX}${this.id}`;
    }
}
