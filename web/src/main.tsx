// Entry of the main window "dancer": logging first, then the page's wiring, then the application root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { installHostHook } from "./bridge/hostHook";
import { App } from "./features/rahmen/App";
import { ErrorBoundary } from "./features/rahmen/ErrorBoundary";
import { installLinkHandler } from "./features/rahmen/linkHandler";
import { miniEreignisse } from "./features/rahmen/miniEinstellungen";
import { deckkraftAnwenden } from "./shared/miniDeckkraft";
import { installWindowLog } from "./features/rahmen/windowLog";
import { LogWindow } from "./features/protokoll/LogWindow";
import { SpielwieseHost } from "./features/spielwiese";
import { installiereFehlerHoerer } from "./shared/protokoll/protokoll";
import "./shared/tokens.css";
import "./main.css";

installiereFehlerHoerer();
installHostHook();
installWindowLog();
installLinkHandler();
deckkraftAnwenden();
miniEreignisse();

const root = document.getElementById("root");
if (root) {
    createRoot(root).render(
        <StrictMode>
            <ErrorBoundary>
                <App />
                <SpielwieseHost />
                <LogWindow />
            </ErrorBoundary>
        </StrictMode>,
    );
}
