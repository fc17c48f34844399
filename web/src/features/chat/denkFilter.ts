// `ThinkFilter`: hides the reasoning blocks some models send although thinking is switched off, also when a
// tag is split across the pieces of a stream.
const AUF = "<think>";
const ZU = "</think>";

export class ThinkFilter {
    private inThink = false;
    private carry = "";

    /** The part of `piece` that may be shown; text that could still be a tag is held back. */
    push(piece: string): string {
        let text = this.carry + piece;
        this.carry = "";
        let out = "";
        for (;;) {
            if (this.inThink) {
                const ende = text.indexOf(ZU);
                if (ende < 0) {
                    this.carry = text.slice(-8);
                    return out;
                }
                text = text.slice(ende + ZU.length).replace(/^\s+/, "");
                this.inThink = false;
                continue;
            }
            const anfang = text.indexOf(AUF);
            if (anfang >= 0) {
                out += text.slice(0, anfang);
                text = text.slice(anfang + AUF.length);
                this.inThink = true;
                continue;
            }
            const lt = text.lastIndexOf("<");
            if (lt >= 0 && text.length - lt < AUF.length && AUF.startsWith(text.slice(lt))) {
                out += text.slice(0, lt);
                this.carry = text.slice(lt);
            } else {
                out += text;
            }
            return out;
        }
    }
}
