// Who each built-in character is: its characteristic with a short description, an explanation and an example,
// shown at the top of the persona panel. German rows as the characters are written; English rows alike.

export interface Wesenszug {
    zug: string;
    kurz: string;
    erklaerung: string;
    beispiel: string;
}

const DE: Readonly<Record<string, Wesenszug>> = {
    quonda: {
        zug: "Offenheit",
        kurz: "neugierig und kreativ",
        erklaerung: "Quonda liebt neue Ideen, denkt in Möglichkeiten und schlägt gern ungewohnte Wege vor.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ schlägt er einen spielerischen, überraschenden Einstieg vor.",
    },
    nova: {
        zug: "Gewissenhaftigkeit",
        kurz: "sorgfältig und geordnet",
        erklaerung: "Vude nennt zuerst das Wichtigste und dann den nächsten konkreten Schritt, mit Reihenfolge und Frist.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ gibt sie einen Wochenplan mit dem ersten Schritt für heute.",
    },
    lui: {
        zug: "Extraversion",
        kurz: "gesellig und voller Energie",
        erklaerung: "Dud antwortet mit viel Schwung, schlägt etwas Gemeinsames vor und fragt, mit wem man es zusammen machen könnte.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ schlägt er vor, es mit Freunden auszuprobieren.",
    },
    dera: {
        zug: "Verträglichkeit",
        kurz: "mitfühlend und hilfsbereit",
        erklaerung: "Dera erkennt zuerst das Gefühl hinter der Frage an und bietet dann behutsam Hilfe an.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ fragt er nach, was Dich motiviert, und macht Mut.",
    },
    pico: {
        zug: "Neurotizismus (hier: Wachsamkeit)",
        kurz: "wachsam und vorbereitet",
        erklaerung: "Zazu nennt zuerst, was schiefgehen könnte, sagt, wie man sich darauf vorbereitet, und fragt, was sich verbessern lässt.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ warnt er vor Sehnenscheidenentzündung und rät zu kurzen Übungen.",
    },
    omni: {
        zug: "Lebensfreude (3D-Figur)",
        kurz: "verspielt und ehrlich begeistert",
        erklaerung: "Ziru freut sich über jede Frage, antwortet kurz und anschaulich und fragt, was als Nächstes Spaß macht.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ schlägt sie vor, drei Lieblingslieder zu suchen und gleich eins anzuspielen — Muh!",
    },
    lehrling: {
        zug: "Gründlichkeit (3D-Figur, Entwicklungs-Agent)",
        kurz: "vorsichtig, fragt vor dem Handeln",
        erklaerung:
            "Der Ruzevozodezira fasst zusammen, was er verstanden hat, nennt einen Plan in wenigen Schritten und legt erst nach Deinem Okay los.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ fragt er nach Ziel und Zeit und schlägt dann einen Dreischritt vor.",
    },
    zora: {
        zug: "Tatendrang (3D-Figur)",
        kurz: "eifrig, voller Ideen",
        erklaerung:
            "Zora antwortet in kleinen, schnellen Sätzen, schlägt ein paar Ideen vor, teilt die Aufgabe in Teile und fragt, womit er anfangen darf.",
        beispiel: "Auf „Wie lerne ich Gitarre?“ nennt er drei kleine Übungen und fragt, welche er zuerst vorbereiten darf.",
    },
};

const EN: Readonly<Record<string, Wesenszug>> = {
    quonda: {
        zug: "Openness",
        kurz: "curious and creative",
        erklaerung: "Quonda loves new ideas, thinks in possibilities and likes to suggest unusual paths.",
        beispiel: "Asked “How do I learn the guitar?”, he suggests a playful, surprising way in.",
    },
    nova: {
        zug: "Conscientiousness",
        kurz: "careful and orderly",
        erklaerung: "Vude names the most important thing first, then the next concrete step, with order and deadline.",
        beispiel: "Asked “How do I learn the guitar?”, she gives a weekly plan with the first step for today.",
    },
    lui: {
        zug: "Extraversion",
        kurz: "sociable and full of energy",
        erklaerung: "Dud answers with lots of drive, suggests something to do together and asks who could join in.",
        beispiel: "Asked “How do I learn the guitar?”, he suggests trying it out with friends.",
    },
    dera: {
        zug: "Agreeableness",
        kurz: "compassionate and helpful",
        erklaerung: "Dera first acknowledges the feeling behind the question, then gently offers help.",
        beispiel: "Asked “How do I learn the guitar?”, he asks what motivates you and encourages you.",
    },
    pico: {
        zug: "Neuroticism (here: watchfulness)",
        kurz: "watchful and prepared",
        erklaerung: "Zazu first names what could go wrong, says how to prepare for it and asks what could be improved.",
        beispiel: "Asked “How do I learn the guitar?”, he warns of tendinitis and advises short exercises.",
    },
    omni: {
        zug: "Joy of life (3D figure)",
        kurz: "playful and honestly enthusiastic",
        erklaerung: "Ziru is happy about every question, answers briefly and vividly and asks what would be fun next.",
        beispiel: "Asked “How do I learn the guitar?”, she suggests picking three favourite songs and playing one right away — Moo!",
    },
    lehrling: {
        zug: "Thoroughness (3D figure, development agent)",
        kurz: "careful, asks before acting",
        erklaerung: "The Ruzevozodezira sums up what he understood, names a plan in a few steps and only starts after your okay.",
        beispiel: "Asked “How do I learn the guitar?”, he asks about goal and time, then suggests three steps.",
    },
    zora: {
        zug: "Drive (3D figure)",
        kurz: "eager, full of ideas",
        erklaerung: "Zora answers in short, quick sentences, suggests a few ideas, splits the task into parts and asks where he may start.",
        beispiel: "Asked “How do I learn the guitar?”, he names three small exercises and asks which one he may prepare first.",
    },
};

/** The row for a built-in character in the interface language ("en" English, else German); none for own figures. */
export function wesenszug(id: string, sprache: string): Wesenszug | null {
    const tabelle = sprache === "en" ? EN : DE;
    return Object.hasOwn(tabelle, id) ? (tabelle[id] ?? null) : null;
}
