// Entry of the companion window "mini": mounts the companion page's root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { listen } from "./bridge";
import { installHostHook } from "./bridge/hostHook";
import { registerOwnFigures } from "./features/eigeneFiguren/register";
import "./shared/tokens.css";
import "./mini.css";

function MiniSeite() {
    return <div className="mini">Quonda.ai</div>;
}

installHostHook();
// The main window sends the own figures on every change and whenever this page says it is ready.
void listen<unknown[]>("mini-figuren", (e) => registerOwnFigures(Array.isArray(e.payload) ? e.payload : [])).catch((e: unknown) =>
    console.error("Eigene Figuren:", e),
);

const root = document.getElementById("root");
if (root) {
    createRoot(root).render(
        <StrictMode>
            <MiniSeite />
        </StrictMode>,
    );
}
