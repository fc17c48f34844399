// Entry of the companion window "mini": mounts the companion page's root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { installHostHook } from "./bridge/hostHook";
import "./shared/tokens.css";
import "./mini.css";

function MiniSeite() {
    return <div className="mini">Quonda.ai</div>;
}

installHostHook();

const root = document.getElementById("root");
if (root) {
    createRoot(root).render(
        <StrictMode>
            <MiniSeite />
        </StrictMode>,
    );
}
