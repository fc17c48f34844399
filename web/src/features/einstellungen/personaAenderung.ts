// A change in the persona panel, merged into the current character's props (or its defaults when it has none).
import { defaultProps, type CharacterProps } from "../chat/persona";

export type PropsAenderung =
    | { tone: string }
    | { slider: string; wert: number }
    | { imageStyle: string }
    | { name: string };

export function propsMischen(map: Readonly<Record<string, CharacterProps>>, id: string, aenderung: PropsAenderung): CharacterProps {
    const alt = Object.hasOwn(map, id) && map[id] ? map[id] : defaultProps(id);
    const neu: CharacterProps = { ...alt, sliders: { ...defaultProps(id).sliders, ...alt.sliders } };
    if ("slider" in aenderung) neu.sliders[aenderung.slider] = Math.min(4, Math.max(0, Math.round(aenderung.wert)));
    else if ("tone" in aenderung) neu.tone = aenderung.tone;
    else if ("imageStyle" in aenderung) neu.imageStyle = aenderung.imageStyle;
    else {
        const name = aenderung.name.trim();
        if (name) neu.name = name;
        else delete neu.name;
    }
    return neu;
}
