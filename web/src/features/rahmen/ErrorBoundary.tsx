// A render error of the page replaces it with a card that offers a reload.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { t } from "../../shared/texte/useTranslate";

interface Stand {
    fehler: Error | null;
}

export class ErrorBoundary extends Component<{ children: ReactNode }, Stand> {
    override state: Stand = { fehler: null };

    static getDerivedStateFromError(fehler: Error): Stand {
        return { fehler };
    }

    override componentDidCatch(error: Error, _info: ErrorInfo): void {
        console.error("App-Fehler:", error);
    }

    override render() {
        const { fehler } = this.state;
        if (!fehler) return this.props.children;
        return (
            <div className="fehler-karte" role="alert">
                <h2>{t("ui.oops")}</h2>
                <p>{t("err.dataSafe")}</p>
                <button onClick={() => location.reload()}>{t("err.reload")}</button>
                <pre>{fehler.message}</pre>
            </div>
        );
    }
}
