import { afterEach, expect, it } from "vitest";
import { hatBewegungsBilder, hatPosenBild, katalogSetzen } from "./katalog";

afterEach(() => katalogSetzen(null));

it("looks figures up in the catalogue, following a motion to the folder it plays", () => {
    katalogSetzen({ figuren: { quonda: { bewegungen: ["aufstehen", "abflug"], posen: ["winkt"] } } });
    expect([
        hatBewegungsBilder("quonda", "sitzen"),
        hatBewegungsBilder("quonda", "hinsetzen"),
        hatBewegungsBilder("quonda", "landen"),
        hatBewegungsBilder("quonda", "tanzen"),
        hatBewegungsBilder("nova", "aufstehen"),
        hatPosenBild("quonda", "winkt"),
        hatPosenBild("quonda", "steht"),
        hatPosenBild("toString", "winkt"),
    ]).toEqual([true, true, true, false, false, true, false, false]);
});
