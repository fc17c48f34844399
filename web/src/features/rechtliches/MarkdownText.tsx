// The terms' Markdown subset as elements.
import type { ReactNode } from "react";
import { parse, type Punkt, type Stueck } from "./markdown";

function Stuecke({ s }: { s: Stueck[] }) {
    return (
        <>
            {s.map((x, i): ReactNode => {
                if (x.art === "fett") return <strong key={i}>{x.text}</strong>;
                if (x.art === "link")
                    return (
                        <a key={i} href={x.href} target="_blank" rel="noreferrer noopener">
                            {x.text}
                        </a>
                    );
                return <span key={i}>{x.text}</span>;
            })}
        </>
    );
}

function Liste({ punkte }: { punkte: Punkt[] }) {
    return (
        <ul>
            {punkte.map((p, i) => (
                <li key={i}>
                    <Stuecke s={p.stuecke} />
                    {p.unter.length > 0 && <Liste punkte={p.unter} />}
                </li>
            ))}
        </ul>
    );
}

export function MarkdownText({ text }: { text: string }) {
    return (
        <>
            {parse(text).map((b, i) => {
                switch (b.art) {
                    case "ueberschrift":
                        return (
                            <h3 key={i}>
                                <Stuecke s={b.stuecke} />
                            </h3>
                        );
                    case "absatz":
                        return (
                            <p key={i}>
                                <Stuecke s={b.stuecke} />
                            </p>
                        );
                    case "liste":
                        return <Liste key={i} punkte={b.punkte} />;
                    case "tabelle":
                        return (
                            <table key={i}>
                                <thead>
                                    <tr>
                                        {b.kopf.map((c, j) => (
                                            <th key={j}>
                                                <Stuecke s={c} />
                                            </th>
                                        ))}
                                    </tr>
                                </thead>
                                <tbody>
                                    {b.zeilen.map((r, j) => (
                                        <tr key={j}>
                                            {r.map((c, k) => (
                                                <td key={k}>
                                                    <Stuecke s={c} />
                                                </td>
                                            ))}
                                        </tr>
                                    ))}
                                </tbody>
                            </table>
                        );
                }
            })}
        </>
    );
}
