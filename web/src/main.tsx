// Entry of the main window "dancer": mounts the application root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { installHostHook } from "./bridge/hostHook";
import "./main.css";

function App() {
    return <div className="app">Quonda.ai</div>;
}

installHostHook();

const root = document.getElementById("root");
if (root) {
    createRoot(root).render(
        <StrictMode>
            <App />
        </StrictMode>,
    );
}
