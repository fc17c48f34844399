// The texts the application's behaviour depends on, typed here as they must read, against the tables; and the
// tables' completeness and the languages' shares measured on the real tables.
import { describe, expect, it } from "vitest";
import { anteil, TABELLEN, translate } from "./sprachen";

describe("quoted texts", () => {
    it.each([
        { key: "board.universe", de: "🌍 Start", en: "🌍 Start" },
        { key: "board.structure", de: "Übersicht", en: "Overview" },
        { key: "sidebar.title", de: "🌍 Deine Welt", en: "🌍 Your world" },
        { key: "action.screenshot", de: "Bildschirmfoto", en: "Screenshot" },
        { key: "del.really", de: "Wirklich löschen?", en: "Really delete?" },
        { key: "ui.deleteHint", de: "Unterbereiche werden mit entfernt. Die Chats bleiben in der Datenbank erhalten.", en: "Sub-areas are removed too. The chats stay in the database." },
        { key: "ui.areaNameQ", de: "Wie soll der Bereich heißen?", en: "What should the area be called?" },
        { key: "ui.createArea", de: "Bereich anlegen", en: "Create area" },
        { key: "ui.addSubArea", de: "Unterbereich anlegen", en: "Add a sub-area" },
        { key: "ui.fixedPoint", de: "Fester Punkt der Navigation", en: "Fixed point of the navigation" },
        { key: "ui.fixedHint", de: "Name, Symbol und Inhalt gehören zur Anwendung. Farbe und Platz im Orbit gehören Dir.", en: "Name, symbol and content belong to the application. Colour and place in the orbit are yours." },
        { key: "ui.orbitPos", de: "Position im Orbit:", en: "Position in the orbit:" },
        { key: "ui.favAdd", de: "Als Favorit merken", en: "Keep as a favourite" },
        { key: "ui.favRemove", de: "Favorit — entfernen", en: "Favourite — remove" },
        { key: "ui.exportChat", de: "Chat als Markdown sichern", en: "Save the chat as Markdown" },
        { key: "ui.saved", de: "Gespeichert", en: "Saved" },
        { key: "wb.toFront", de: "Nach vorne", en: "Forward" },
        { key: "wb.toBack", de: "Nach hinten", en: "Back" },
        { key: "wb.forArea", de: "Whiteboard: Notizen & Skizzen für diesen Bereich", en: "Whiteboard: notes & sketches for this area" },
        { key: "umzug.titel", de: "Umziehen", en: "Move" },
        { key: "umzug.frage", de: "„{was}“ nach „{wohin}“ umziehen?", en: "Move “{was}” to “{wohin}”?" },
        { key: "umzug.ja", de: "Umziehen", en: "Move" },
        { key: "msg.welcome", de: "Willkommen in „{name}\"! Was soll als Erstes hier rein?", en: "Welcome to “{name}”! What should go in here first?" },
        { key: "msg.welcomeTag", de: "Willkommen in „{name}\" — dein neuer Bereich ({tag}). Was soll als Erstes hier rein?", en: "Welcome to “{name}” — your new area ({tag}). What should go in here first?" },
        { key: "msg.tidied", de: "🧭 Ich habe die Navigation aufgeräumt — alle Punkte sitzen wieder an ihrem Platz.", en: "🧭 I tidied up the navigation — every point is back in its place." },
        { key: "msg.noBrain", de: "Ich erreiche mein Gehirn gerade nicht. Läuft Ollama? Starte es und versuch es nochmal.", en: "I can't reach my brain right now. Is Ollama running? Start it and try again." },
        { key: "list.ws.spielerisch", de: "Spielerisch", en: "Playful" },
        { key: "ui.particles", de: "Bewegte Partikel", en: "Moving particles" },
        { key: "ui.waves", de: "Schallwellen", en: "Sound waves" },
        { key: "ui.plasma", de: "Plasma-Glühen", en: "Plasma glow" },
        { key: "licht.titel", de: "Hinweis zu Lichteffekten:", en: "A note on light effects:" },
        { key: "licht.schalter", de: "Lichteffekte ruhig", en: "Calm light effects" },
        { key: "ui.memoryAll", de: "Verweise auf passende Inseln", en: "Links to matching islands" },
    ])("$key", ({ key, de, en }) => {
        expect([translate("de", key), translate("en", key)]).toEqual([de, en]);
    });

    it("the companion panel's title names the companion chosen now", () => {
        expect([translate("de", "panel.quonda", { name: "Vude" }), translate("en", "panel.quonda", { name: "Dud" })]).toEqual(["Vude", "Dud"]);
    });

    it("French: its own save, English where it has none", () => {
        expect([translate("fr", "common.save"), translate("fr", "common.cancel")]).toEqual(["Enregistrer", "Cancel"]);
    });
});

// Every key German and English carry, by namespace.
const SCHLUESSEL: Record<string, string> = {
    action: "screenshot",
    akt: "winken tanzen helfen laufen fliegen atmen prost trinken zappeln denken idee ja nein lachen staunen mitgefuehl achtung zeichnen filmen singen meister schlafen fangspiel",
    area: "namePlaceholder create tag",
    audio: "models stableaudio.n clipMissing",
    board: "exit universe search structure whiteboard export gallery dragHint dropImage dropToBoard dropToGallery",
    bst: "title foto mitte frei hint",
    chat: "placeholder whatIsThis screenshot screenshotLong pastedImage removeImage images questions noQuestions noImages you offline thinking speaking toNewest memoryFrom speakAloud toWhiteboard onWhiteboard audioReady videoReady audioStart videoStart videoStartBild audioFailed videoFailed speakInstead gespraechAn diktieren diktiertLaeuft gespraechStarten original verstanden korrekturTitel listening transcribing keepShot discardShot keepQuestion toOldest",
    chr: "conversation gone clearAll clearOld areaCreated image notes whiteboard exported",
    common: "save saved cancel close delete back loading name",
    dancer: "greets demo ready thinking speaking dragMe",
    del: "onlyHere nowhere really everywhereHint hereHint",
    demo: "hallo wer modell insel bild bildAnalyse daten a1 a2 a3",
    err: "dataSafe reload",
    ex: "title hint warn mem memOff memOn picoTitle picoText picoYes picoNo outTitle outGo outGoMem outStay use usingNow usingLocal url model key keyOpt loadModels tryIt save on off found noReach test kolibriHint",
    figure: "intro pick name tone style",
    galerie: "alle dieseInsel ki importiert blick videos waehleBild filter suche waehlen aufsBoard keineInsel leer nichtsGefunden zuInsel zu liegtDort boardOeffnen beschreibeAn beschreibeHinweis beschreibe beschreibeWartet keinModell ansicht.liste ansicht.bilder",
    gehirn: "motor laedt laedtKurz bisDahin fertig fehler nochmal einrichten besser besserTitel",
    img: "sdturbo.n sdxl.n flux.n lic.stability lic.apache models yourRam unknown smooth okSlow tooHeavy activeBadge startDownload tier.fast tier.balanced tier.max rights.private rights.commercial rights.commercialLimited rights.edit detailsShow detailsHide detailsFile detailsBackend detailsPrecision detailsVram",
    imgsrc: "question model own both addPhotos",
    kachel: "welt welt.d desktop desktop.d navOn navOff navOn.d navOff.d figuren figuren.d aktionen aktionen.d",
    lgl: "local ai licences foot stability permissive",
    licht: "titel text kurz schalter",
    list: "sit.selbststaendig sit.kreativarbeit sit.familie sit.angestellt sit.gruendung sit.schule sit.studium sit.neuorientierung sit.ruhestand int.kunst int.design int.musik int.ki int.xr-3d int.schreiben int.video int.fotografie int.technik int.natur int.business int.games sup.ideen-entwickeln sup.projekte-sortieren sup.bilder-gestalten sup.videos-planen sup.texte-schreiben sup.lernen sup.alltag-organisieren sup.kreativ-bleiben sup.entscheidungen-treffen ws.schnell-und-direkt ws.visuell ws.experimentell ws.schritt-fuer-schritt ws.strukturiert ws.spielerisch",
    listen: "title load ready",
    mdl: "fluessigAb unterschied gut knapp zuGross mini mini.d klein klein.d allround allround.d bewaehrt bewaehrt.d gruendlich gruendlich.d voll voll.d schweiz schweiz.d leicht leicht.d stark stark.d",
    mic: "verweigert keines fehler erkennung",
    mini: "titel fangen fangen.leicht fangen.mittel fangen.schwer tempo tempo.gemuetlich tempo.normal tempo.flink zaehler zaehlerHeute zaehlerGesamt bildschirm stopp gestoppt zuLange schnellchat sprechen hoertZu frag oeffnen grossWerden zu nichtVerstanden keinMikro akt.malt akt.video akt.musik akt.denkt akt.schreibt hint beimStart heimplatz heimplatzHint abstand groesse deckkraft jetzt",
    msg: "keptInTopic noBrain painting1 painting2 noPaint busyPaint ownPhoto noPhotos firstImage grownImage openArea tidied kept resetWarn gallery onBoard areasMade hoverMe noOwnPhotos imgFail firstImage2 grownImage2 welcomeTag welcome startIsland enhanced",
    mv: "title installed available default makeDefault try trying answeredIn remove removeSure other noEngine hint motor motorAktualisieren motorLaedt",
    ob: "local bootstrapping step wake wakeSub soon next own ownSub ownBtn ownEdit silhouette silhouetteBtn tone finer age agePh namePh custom sensesSub engine running checking notFound openOllama recheck yourModels modelHint checkboxTitle radioTitle toLoad ram recommended load loadAnyway loading otherModel images paint style styleSub contNormal contDemo wakeBtn howSpeak recFor soundsLike getToKnow getToKnowSub q1 q2 q3 q4 q5 contSenses senses island islandSub forYou toneIs world3d world3dSub dust dustSub miniTry miniTipp miniHinweis miniKurz miniMehr miniTitel miniPunkt1 miniPunkt2 miniPunkt3 miniPunkt4 miniPunkt5 miniPunkt6 miniMenue miniZurueck q6mini schnell.hallo schnell.frage schnell.namePh schnell.los schnell.mehr schnell.gehirn schnell.lokal schnell.schritt contName create tryIt tryPh tonePrompt setupSpeak setupHint setupRunning startOllama installedNotRunning setupFailed pullingModel",
    ollama: "missing get recheck looking stillNot found pull.success pull.manifest pull.layer pull.verify pull.write pull.cleanup",
    omni: "platzhalter titel",
    panel: "settings studio legal profile figure imageSource favorites newArea editArea contextHelp settings2 quonda",
    pers: "quonda.desc nova.desc licht licht.desc omni.desc lehrling.desc zora.desc pico.desc lui.desc dera.desc",
    profile: "intro language age situation interests support workstyle",
    search: "placeholder areas chats notes images nothing hint",
    side: "dragMove opens openFirst putBack deleteForever",
    sidebar: "title empty close breite",
    sl: "formell.l formell.r kritik.l kritik.r energie.l energie.r poesie.l poesie.r laenge.l laenge.r",
    smp: "quonda.ausgewogen quonda.kreativ quonda.kritisch quonda.freundlich quonda.foermlich nova.ausgewogen nova.kreativ nova.kritisch nova.freundlich nova.foermlich pico.ausgewogen pico.kreativ pico.kritisch pico.freundlich pico.foermlich lui.ausgewogen lui.kreativ lui.kritisch lui.freundlich lui.foermlich dera.ausgewogen dera.kreativ dera.kritisch dera.freundlich dera.foermlich",
    src: "describe own both vision noModel",
    st: "uses running noModel stopped ready checking reparaturNoetig reparieren",
    studio: "startet",
    sty: "fantasy foto comic skizze aquarell render title hint",
    tone: "ausgewogen ausgewogen.d kreativ kreativ.d kritisch kritisch.d freundlich freundlich.d foermlich foermlich.d",
    ui: "aboutYou aboutYouHint activate active age aiGenerated aiNotice alsoHere areaName areaNameQ areaTag arrowsMove avatarActions smallModelHint backToContent backToUniverse bigger both cancel catchMe chatFull chatMin chatMinLong chatModel chatModels chatOpen chatReopen checkUpdates checkingWhere clear clearChronicle close zurueckNach minimize restore closeToTray createArea dataStays delete deleteEverywhere deleteForever deleteHint deleteOlder30 down downKey downloadImage downloadSaveImage dragQuonda dragSize editFigure eg34 egInterests egSituation egSupport egWorkstyle exportIsland exportChat addSubArea addSubAreaHint favourite figure figures fullscreenToggle galleryToBoard greeting grow helpPdf hide hideHint imageEngine imageModel imageModels imageSource imagesHowQ imported installComfy interests jumpToIsland language left leftKey legal lightSoon load mainSupport minimise modelsLicences moveHint name newImage noImagesImport noImagesWand note oops openImagesFolder openImagesFolderLong orbitPos ownCover ownCoverLong ownFigureSoon ownPhotos paintFromChat paintImage paintImageLong painting particles particlesHint background backgroundHint bg.auto bg.sternenstaub bg.einfarbig bg.bilder bg.welt3d bg.color noImages noImagesHint ahnung ahnungHint an aus diorama dioramaHint updatesAuto updatesAutoHint vorne vorneHint dust dustHint waves wavesHint memoryAll memoryAllHint plasma plasmaHint redo removeFromPool removeHere removeImage removeMedia resetPos goMini longPressProps resize right rightKey save saveImage saved search send setAsBackground showInFinder showLess showMore situationCsv smaller speaking startPainting status stopPainting studioUses toNewestImage toNewestQuestion toggleColumns trail undo unplaced unplacedHint view putBackShort deleteAll deleteAllConfirm up upKey useSystemLang viewSize visionModel whatIsThis whatToRemove whereYouAre workstyle worldTree yourName zoomHint zoomIn zoomOut addPhotos noFavourites figureProps loading notInstalled conversation orbitHint noProfile changeVia figurePropsShort shotPdfHint origSize dragNode dragNodeFull showImage removeFromArea imageRemoved showPrompt hidePrompt worldImage worldImageHint fromPhoto againWithout fixedPoint fixedHint favAdd favRemove",
    umzug: "titel frage ja",
    video: "installed remove activate removeQ models wan.n expect wan21.result ltx.n ltx.result ltx.lizenz wan22.n wan22q5.n wan22q4.n recommended lauf laufRest studioOeffnen studioTitel abbrechen macFehler wirdAbgebrochen sofortStoppen sofortTitel neustart haengtHinweis wan22.result",
    voice: "fehler setupHint title install loadVoice ready personaSprecher wahl.persona wahl.klar wahl.froh wahl.staunt wahl.fluestert wahl.mls136 wahl.mls104 wahl.mls144 wahl.weiblich wahl.hell pickerPersona pickerFigur probe probeTitel braucht zurEinrichtung",
    wb: "title addNote addImage importImage notePlaceholder undo clear askQuonda go working noGalleryImages media importMedia import importLong paintCover alignBottom alignLeft alignRight alignTop askQuondaShort screen screenTitle screenLong screenHint screenAsk screenGo screenGoAsk screenBusy screenAsking screenFail centreH centreHLong centreV centreVLong clearStrokes close deleteAsk deleteNote disconnect distH distV draw egNotes erase forArea help helpLong newNote noEdges open pen penColour select toBack toFront undoStroke generateAudio generateAudioLong audioPromptPlaceholder generate generating runningFor recoverVideo generateVideoI2V generateVideoI2VLong pickStartImage startAusGalerie studioNotRunning generateVideo generateVideoLong videoPromptPlaceholder noModel notUnderstood wentWrong sug1 sug2 sug3 sug4 nothingUndo undoLabel chatFull ungroupKey connectTwo toolColumn",
    wbh: "g1 pan pan.d zoom zoom.d size size.d orig orig.d all all.d jump jump.d lost lost.d g2 frame frame.d single single.d addrem addrem.d everything everything.d deselect deselect.d remove remove.d g3 ctx ctx.d align align.d dist dist.d multi multi.d g4 group group.d ungroup ungroup.d grab grab.d connect connect.d disconnect disconnect.d onRemove onRemove.d g5 undo undo.d redo redo.d mouse mouse.d typing typing.d g6 newNote newNote.d write write.d colour colour.d move move.d resize resize.d image image.d media media.d g7 free free.d pickStroke pickStroke.d moveStroke moveStroke.d groupStroke groupStroke.d delStroke delStroke.d undoStroke undoStroke.d g8 join join.d send send.d g9 backChat backChat.d or or.d foot",
    wbs: "deletedAll ungrouped disconnected textChanged imageInserted videoInserted audioInserted resized colourChanged",
    welt: "begleiten fangen loslassen tanzen einstellungen hinsetzen gross zurueck",
};
const ALLE = Object.entries(SCHLUESSEL).flatMap(([ns, namen]) => namen.split(" ").map((n) => `${ns}.${n}`));

describe("the tables", () => {
    it("German and English carry every key of the interface", () => {
        expect(ALLE).toHaveLength(1087);
        expect(ALLE.filter((k) => !(k in TABELLEN.de!))).toEqual([]);
        expect(ALLE.filter((k) => !(k in TABELLEN.en!))).toEqual([]);
    });

    it.each([
        { code: "en", share: 100 },
        { code: "fr", share: 2 },
        { code: "it", share: 1 },
        { code: "ar", share: 1 },
        { code: "xx", share: 0 },
    ])("the share of $code is $share %", ({ code, share }) => {
        expect(anteil(code)).toBe(share);
    });
});
