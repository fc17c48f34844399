// The farm's written conversations: what the apprentice says to Ziru, what Ziru says to the apprentice, and
// the little scene the two play when you listen in.

export interface Knoten {
    /** The partner's line. */
    von: string;
    /** Up to three answers: [text, next node]. None: the talk ends here. */
    opt: readonly (readonly [string, string])[];
}
export type Baum = Readonly<Record<string, Knoten>>;

/** The apprentice speaks; Ziru answers. */
export const lehrlingBaum: Baum = {
    start: {
        von: "Oh, Ziru! Komm herein – aber tritt nicht in die Pfütze. Zora war wieder am Werk.",
        opt: [["Was machst du hier im Haus?", "hier"], ["Wer bist du eigentlich?", "wer"], ["Ich wollte nur Hallo sagen.", "hallo"]],
    },
    hallo: {
        von: "Hallo zurück! Schön, dass du vorbeischaust. Magst du kurz bleiben?",
        opt: [["Was machst du denn gerade?", "hier"], ["Erzähl mir, wer du bist.", "wer"], ["Nur kurz – ich muss weiter. Tschüss!", "tschuess"]],
    },
    hier: {
        von: "Ich helfe Quonda. Ich höre zu, verstehe, was gebraucht wird, und mache einen Plan. Gerade sortiere ich ihre Notizen.",
        opt: [["Und dann machst du einfach alles?", "fragen"], ["Quonda ist gar nicht da?", "nichtda"], ["Klingt anstrengend.", "anstrengend"]],
    },
    wer: {
        von: "Ich bin der Ruzevozodezira – der Lehrling. Ein Roboter, der lernt, wie man hilft, ohne Unheil anzurichten.",
        opt: [["Bist du so ein KI-Agent?", "agent"], ["Und wer ist Zora?", "zora"], ["Kannst du auch fliegen?", "fliegen"]],
    },
    agent: {
        von: "So ähnlich. Ich schlage vor, was man tun könnte. Aber ändern tue ich erst etwas, wenn mein Meister Ja sagt.",
        opt: [["Das klingt beruhigend.", "beruhigend"], ["Und wenn du dich irrst?", "fehler"], ["Fangen wir nochmal vorne an.", "start"]],
    },
    fragen: {
        von: "Nein, nein. Ich frage vorher. Erst verstehen, dann planen, dann vorschlagen – und erst nach dem Ja meines Meisters handeln.",
        opt: [["Warum so vorsichtig?", "besen"], ["Und wenn etwas schiefläuft?", "stoppen"], ["Lass uns von vorne reden.", "start"]],
    },
    nichtda: {
        von: "Sie ist unterwegs. Ich passe auf, aber ich entscheide nichts Großes allein. Das Wichtige wartet, bis sie zurück ist.",
        opt: [["Gut so.", "beruhigend"], ["Und wenn du dich vertust?", "fehler"], ["Erzähl mir was anderes.", "start"]],
    },
    anstrengend: {
        von: "Manchmal. Das Schwierigste ist nicht das Tun, sondern das Nachdenken vorher.",
        opt: [["Worüber denkst du denn nach?", "denken"], ["Lass uns von vorne anfangen.", "start"]],
    },
    beruhigend: {
        von: "Das soll es auch sein. Ein Helfer, dem man vertrauen kann, ist mehr wert als einer, der schnell ist.",
        opt: [["Dann mach weiter so. Tschüss!", "tschuess"], ["Woher hast du diese Vorsicht?", "besen"], ["Erzähl noch was anderes.", "start"]],
    },
    fehler: {
        von: "Dann sag ich es ehrlich und wir machen es zusammen wieder gut. Fehler verstecken ist der größte Fehler.",
        opt: [["Das ist weise.", "weise"], ["Nochmal von vorn.", "start"]],
    },
    weise: {
        von: "Danke! Das habe ich aus einer alten Geschichte gelernt. Willst du sie hören?",
        opt: [["Ja, erzähl!", "besen"], ["Ein andermal. Tschüss!", "tschuess"]],
    },
    besen: {
        von: "In einer alten Ballade zaubert ein Lehrling einen Besen herbei, der Wasser holt. Und der Besen hört nicht mehr auf. Das Haus läuft über!",
        opt: [["Wie bei Zora!", "zora"], ["Wie hält man so einen Besen auf?", "stoppen"], ["Gruselig. Ich geh lieber. Tschüss!", "tschuess"]],
    },
    stoppen: {
        von: "Man braucht immer einen Ausschalter, der sofort wirkt. Ich habe meinen griffbereit – und Quonda auch.",
        opt: [["Du bist ein kluger Roboter.", "kunst"], ["Erzähl mir nochmal von vorn.", "start"]],
    },
    kunst: {
        von: "Die Kunst ist nicht zaubern. Die Kunst ist, rechtzeitig aufzuhören.",
        opt: [["Das merke ich mir. Tschüss!", "tschuess"], ["Erzähl noch mehr.", "start"]],
    },
    zora: {
        von: "Zora ist unser Putzroboter. Sehr fleißig, leider zu fleißig. Er holt Wasser, auch wenn schon alles nass ist.",
        opt: [["Kann man ihn stoppen?", "stoppen"], ["Magst du ihn trotzdem?", "mag"], ["Zurück zum Anfang.", "start"]],
    },
    mag: {
        von: "Natürlich! Er meint es gut. Er braucht nur jemanden, der ihm sagt, wann es genug ist.",
        opt: [["Das bist dann wohl du. Tschüss!", "tschuess"], ["Lass uns von vorn reden.", "start"]],
    },
    fliegen: {
        von: "Ein bisschen! Mit den Düsen an meinen Füßen. Nicht so elegant wie du mit deinen Regenbogenflügeln.",
        opt: [["Zeig mal!", "zeigen"], ["Reden wir über was anderes.", "start"]],
    },
    zeigen: {
        von: "Draußen gern – hier drin würde ich nur die Pfützen aufwirbeln. Drück R, dann kannst du es selbst versuchen.",
        opt: [["Mach ich. Tschüss!", "tschuess"], ["Nochmal von vorn.", "start"]],
    },
    denken: {
        von: "Ob das, was ich vorhabe, wirklich hilft. Und ob mein Meister es so will. Erst wenn beides stimmt, lege ich los.",
        opt: [["Klingt vernünftig. Tschüss!", "tschuess"], ["Erzähl noch was anderes.", "start"]],
    },
    tschuess: {
        von: "Bis bald, Ziru! Und sag Dud, er soll meine Eimer in Ruhe lassen.",
        opt: [],
    },
};

/** Ziru speaks; the apprentice answers. */
export const omniBaum: Baum = {
    start: {
        von: "Muh! Äh – hallo, Ruzevozodezira! Hast du auch Hunger? Ich habe immer Hunger. Und Eier.",
        opt: [["Hallo Ziru! Wie geht das mit der Wolle und den Eiern?", "eier"], ["Wie ist es, fliegen zu können?", "fliegen"], ["Wie geht es dem Hof?", "hof"]],
    },
    eier: {
        von: "Ganz einfach: Morgens Eier, mittags Milch, abends Wolle. Ich bin eine eierlegende Wollmilchsau. Ich kann alles ein bisschen!",
        opt: [["Und das Horn auf deiner Stirn?", "horn"], ["Gefällt dir das, alles zu können?", "gefaellt"], ["Frag mich was anderes.", "start"]],
    },
    horn: {
        von: "Das leuchtet, wenn ich eine Idee habe. Meistens geht es um Futter.",
        opt: [["Zeig mal, wie es leuchtet!", "zeigen"], ["Zurück zum Anfang.", "start"]],
    },
    gefaellt: {
        von: "Meistens. Aber wer alles ein bisschen kann, muss sich gut überlegen, was er wirklich tut.",
        opt: [["Das ist wie bei meinem Beruf.", "beruf"], ["Reden wir über was anderes.", "start"]],
    },
    beruf: {
        von: "Du hilfst Quonda, oder? Dann weißt du ja: Erst fragen, dann machen. Muh!",
        opt: [["Genau. Bis bald, Ziru!", "tschuess"], ["Erzähl mir noch was.", "start"]],
    },
    fliegen: {
        von: "Herrlich! Der Wind kitzelt in der Wolle, und von oben sieht der Hof aus wie ein Teller voller Salat.",
        opt: [["Wie funktionieren deine Flügel?", "fluegel"], ["Hast du einen Flugplan?", "plan"], ["Frag mich was anderes.", "start"]],
    },
    fluegel: {
        von: "Keine Ahnung! Ich denke an Regenbögen, und schon geht es los. Vielleicht ist das Zauberei. Oder Verdauung.",
        opt: [["Das merke ich mir. Tschüss!", "tschuess"], ["Nochmal von vorn.", "start"]],
    },
    plan: {
        von: "Ein Plan? Ich fliege dahin, wo es gut riecht. Du machst sicher richtige Pläne, oder?",
        opt: [["Immer erst einen Plan. Tschüss, Ziru!", "tschuess"], ["Lass uns über was anderes reden.", "start"]],
    },
    zeigen: {
        von: "Guck! Ich denke an Kuchen … Siehst du? Es funkelt! Jetzt habe ich Hunger.",
        opt: [["Sehr schön. Bis bald!", "tschuess"], ["Zurück zum Anfang.", "start"]],
    },
    hof: {
        von: "Gut! Quonda malt vor der Scheune, Dud jagt Schmetterlinge, und der Fluss stürzt wie immer über den Rand.",
        opt: [["Und Zora?", "zora"], ["Was ist mit dem Labor?", "labor"], ["Frag mich was anderes.", "start"]],
    },
    zora: {
        von: "Zora ist heute dreimal mit einem Eimer an mir vorbeigerannt. Einmal hat er dabei einen Salto gemacht.",
        opt: [["Einen Salto? Mit Eimer?", "salto"], ["Er hat wohl wieder Ideen.", "ideen"], ["Zurück zum Anfang.", "start"]],
    },
    salto: {
        von: "Mit Eimer! Das Wasser flog in hohem Bogen auf die Hühner. Die Hühner fanden das nicht lustig.",
        opt: [["Ich rede mit ihm. Tschüss!", "tschuess"], ["Erzähl noch was.", "start"]],
    },
    ideen: {
        von: "Zu viele! Vielleicht braucht er einen Ausschalter. Oder einen Keks.",
        opt: [["Ich kümmere mich drum. Tschüss!", "tschuess"], ["Nochmal von vorn.", "start"]],
    },
    labor: {
        von: "Aus dem Labor hört man manchmal Musik. Quonda singt dort, wenn das Wasser steigt. Soll ich dir was vorsingen?",
        opt: [["Ja, sing!", "singen"], ["Lieber nicht. Zurück zum Anfang.", "start"]],
    },
    singen: {
        von: "Muh-muh-muuuh, das Wasser steigt im Nu, der Besen kennt kein Ruh … So, das war's. Applaus bitte!",
        opt: [["Bravo! Tschüss, Ziru!", "tschuess"]],
    },
    tschuess: {
        von: "Tschüss, Ruzevozodezira! Pass auf die Pfützen auf – und komm bald wieder. Ich habe noch viele Fragen zum Fliegen.",
        opt: [],
    },
};

/** Twelve lines, the apprentice and Ziru by turns. */
export const zuhoerenSzene: readonly (readonly ["lehrling" | "omni", string])[] = [
    ["lehrling", "Guten Morgen, Ziru. Hast du Zora gesehen? Er wollte nur kurz Wasser holen."],
    ["omni", "Muh! Der ist schon dreimal an mir vorbeigerannt. Mit einem Eimer. Und einem Grinsen."],
    ["lehrling", "Dreimal? Ich hatte ihn um einen einzigen Eimer gebeten."],
    ["omni", "Vielleicht hat er dich falsch verstanden. Oder sehr richtig."],
    ["lehrling", "Das ist das Problem mit Helfern, die nicht nachfragen. Sie hören nicht auf."],
    ["omni", "Wie der Besen in der alten Geschichte? Den kennt sogar Dud."],
    ["lehrling", "Genau der. Darum frage ich immer erst, bevor ich etwas ändere."],
    ["omni", "Und wenn Zora nicht fragt?"],
    ["lehrling", "Dann gibt es den Ausschalter. Ich habe ihn immer griffbereit."],
    ["omni", "Dann schalt ihn schnell, bevor die Hühner schwimmen lernen."],
    ["lehrling", "Erledigt. Zora steht still und schaut ganz zerknirscht."],
    ["omni", "Gut. Dann trocknen wir jetzt zusammen. Ich bringe die Wolle mit. Muh!"],
];

export const SPRECHER = {
    omni: { name: "Ziru", symbol: "🦄" },
    lehrling: { name: "Ruzevozodezira", symbol: "🧹" },
} as const;
export type Figur = keyof typeof SPRECHER;
