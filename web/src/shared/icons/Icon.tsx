// An icon by name: an inline drawing in the text colour, hidden from assistive technology (the control
// that holds it carries the label). An unknown name renders an empty element.
import { ZEICHNUNGEN } from "./zeichnungen";

export interface IconProps {
    name: string;
    size?: number;
    dreh?: number;
}

export function Icon({ name, size = 20, dreh = 0 }: IconProps) {
    const z = ZEICHNUNGEN[name];
    const style = { width: size, height: size, display: "inline-flex", transform: dreh ? `rotate(${dreh}deg)` : undefined };
    if (!z) return <span className="icon" style={style} aria-hidden="true" />;
    const strich = z.groesse === 256 ? 16 : 1.8;
    return (
        <span className="icon" style={style} aria-hidden="true">
            <svg
                viewBox={`0 0 ${z.groesse} ${z.groesse}`}
                width={size}
                height={size}
                fill="none"
                stroke="currentColor"
                strokeWidth={strich}
                strokeLinecap="round"
                strokeLinejoin="round"
                aria-hidden="true"
                focusable="false"
            >
                {z.pfade.map((d, i) => (
                    <path key={i} d={d} />
                ))}
            </svg>
        </span>
    );
}
