// The application's commands: name → {args, result}. Argument keys are those the native command table
// extracts; a command without arguments takes `NoArgs` and is called without an object. Results stay
// `unknown` where the owning feature gives them their shape.

/** No arguments. */
export type NoArgs = Record<never, never>;

/** Any JSON value. */
export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

export interface Datenort {
    pfad: string;
    was: string;
    bytes: number;
    vorgewaehlt: boolean;
}

export interface Profil {
    id: string;
    name: string;
}

export interface ProfilListe {
    aktiv: string;
    liste: Profil[];
}

export interface SqlErgebnis {
    rowsAffected: number;
    lastInsertId: number;
}

export interface TresorStatus {
    verschluesselt: boolean;
    schluessel_da: boolean;
}

export interface StudioStatus {
    installed: boolean;
    running: boolean;
    model: string | null;
    reparatur_noetig: boolean;
}

/** Which of a video model's three parts are in place. */
export interface ModellTeile {
    unet: boolean;
    clip: boolean;
    vae: boolean;
}

/** A job of the Studio's backend as the job watcher describes it. */
export interface Auftrag {
    prompt_id: string;
    art: string;
    prompt: string;
    modell_prompt?: string;
    modell: string;
    breite: number;
    hoehe: number;
    bilder: number;
    fps: number;
    schritte: number;
    seed: number;
    startbild: string | null;
    beginn: number;
}

export interface FreistellerStatus {
    studio: boolean;
    bereit: boolean;
}

export interface OllamaStatus {
    installed: boolean;
    running: boolean;
    eigene_kopie: boolean;
    fassung: string | null;
}

export interface VoiceStatus {
    installed: boolean;
    voiceReady: boolean;
}

export interface SystemInfo {
    ram_bytes: number;
    arch: string;
    os: string;
}

/** One web search hit. */
export interface Treffer {
    titel: string;
    url: string;
    auszug: string;
}

/** Installed model files and the active one. */
export type ModellListe = [string[], string | null];

interface Cmd<A, R> {
    args: A;
    result: R;
}

export interface Commands {
    // Application shell
    clear_hit_box: Cmd<NoArgs, null>;
    copy_file: Cmd<{ src: string; dest: string }, null>;
    cursor_pos: Cmd<NoArgs, [number, number]>;
    discard_file: Cmd<{ path: string }, null>;
    /** The parts of the calling window that take clicks (logical pixels of the window); null: all of it. */
    fenster_klickflaechen: Cmd<{ flaechen: { x: number; y: number; w: number; h: number }[] | null }, null>;
    geheimnis_lesen: Cmd<{ name: string }, string | null>;
    geheimnis_setzen: Cmd<{ name: string; wert: string | null }, null>;
    open_app_folder: Cmd<NoArgs, null>;
    open_url: Cmd<{ url: string }, null>;
    protokoll_schreiben: Cmd<{ zeile: string }, string>;
    quonda_datenorte: Cmd<NoArgs, Datenort[]>;
    quonda_entfernen: Cmd<{ pfade: string[] }, null>;
    reveal_in_finder: Cmd<{ path: string }, null>;
    set_hit_box: Cmd<{ x1: number; y1: number; x2: number; y2: number }, null>;
    system_info: Cmd<NoArgs, SystemInfo>;
    system_ram_gb: Cmd<NoArgs, number>;
    vordergrund_menue: Cmd<{ an: boolean }, null>;
    vordergrund_setzen: Cmd<{ an: boolean }, null>;
    write_text_file: Cmd<{ path: string; content: string }, null>;

    // Vault database and profiles
    profil_db_url: Cmd<NoArgs, string>;
    profil_liste: Cmd<NoArgs, ProfilListe>;
    profil_loeschen: Cmd<{ id: string }, null>;
    profil_neu: Cmd<{ name: string }, string>;
    profil_umbenennen: Cmd<{ id: string; name: string }, unknown>;
    profil_wechseln: Cmd<{ id: string }, null>;
    sql_execute: Cmd<{ db: string; query: string; values: Json[] }, SqlErgebnis>;
    sql_laden: Cmd<{ db: string }, string>;
    sql_select: Cmd<{ db: string; query: string; values: Json[] }, Record<string, Json>[]>;
    tresor_ausschalten: Cmd<{ db: string }, null>;
    tresor_einschalten: Cmd<{ db: string; bestaetigung: string }, null>;
    tresor_status: Cmd<{ db: string }, TresorStatus>;
    tresor_vorbereiten: Cmd<{ db: string }, string>;
    tresor_wiederherstellen: Cmd<{ db: string; text: string }, null>;

    // Studio runtime and model store
    audio_models: Cmd<NoArgs, ModellListe>;
    bild_freistellen_ki: Cmd<{ pfad: string }, string>;
    freisteller_einrichten: Cmd<NoArgs, null>;
    freisteller_status: Cmd<NoArgs, FreistellerStatus>;
    image_models: Cmd<NoArgs, ModellListe>;
    ltx_status: Cmd<NoArgs, ModellTeile>;
    pull_image_model: Cmd<{ url: string; filename: string; label: string; kind?: string }, null>;
    pull_model_component: Cmd<{ url: string; filename: string; label: string; folder: string }, null>;
    remove_model_component: Cmd<{ filename: string; folder: string }, null>;
    set_active_audio_model: Cmd<{ filename: string }, null>;
    set_active_image_model: Cmd<{ filename: string }, null>;
    studio_abbrechen: Cmd<NoArgs, null>;
    studio_auftrag: Cmd<NoArgs, Auftrag | null>;
    studio_download_model: Cmd<NoArgs, unknown>;
    studio_fenster: Cmd<NoArgs, null>;
    studio_gguf_knoten: Cmd<NoArgs, null>;
    studio_install: Cmd<NoArgs, null>;
    studio_reparieren: Cmd<NoArgs, null>;
    studio_sofort_stoppen: Cmd<NoArgs, null>;
    studio_start: Cmd<NoArgs, null>;
    studio_status: Cmd<NoArgs, StudioStatus>;
    studio_stop: Cmd<NoArgs, null>;
    video22_fp16_status: Cmd<NoArgs, ModellTeile>;
    video22_gguf_status: Cmd<{ stufe: string }, ModellTeile>;
    video22_status: Cmd<NoArgs, ModellTeile>;

    // Local language and speech engines
    ollama_aktualisieren: Cmd<NoArgs, null>;
    ollama_install: Cmd<NoArgs, null>;
    ollama_pull: Cmd<{ model: string }, null>;
    ollama_start: Cmd<NoArgs, unknown>;
    ollama_status: Cmd<NoArgs, OllamaStatus>;
    speak_text: Cmd<{ text: string; stimme?: string; sprecher?: string }, string>;
    transcribe_audio: Cmd<{ pcmBase64: string; lang?: string }, string>;
    voice_download: Cmd<{ stimme?: string }, null>;
    voice_install: Cmd<NoArgs, null>;
    voice_status: Cmd<{ stimme?: string }, VoiceStatus>;
    whisper_download_model: Cmd<NoArgs, null>;
    whisper_status: Cmd<NoArgs, boolean>;

    // Studio generation
    audio_clip_ready: Cmd<NoArgs, boolean>;
    covers_dir: Cmd<NoArgs, string>;
    recover_last_video: Cmd<{ nodeId: string }, { path: string; prompt: string }>;
    save_media_cover: Cmd<{ nodeId: string; base64Png: string }, string>;
    studio_generate_audio: Cmd<{ prompt: string; nodeId: string; durationSeconds?: number }, string>;
    studio_generate_cover: Cmd<
        {
            prompt: string;
            nodeId: string;
            sourcePath?: string | null;
            staerke?: number | null;
            hochformat?: boolean | null;
            negativ?: string | null;
            seed?: number | null;
        },
        string
    >;
    studio_generate_video: Cmd<{ prompt: string; nodeId: string }, string>;
    studio_generate_video_i2v: Cmd<{ prompt: string; nodeId: string; startImagePath?: string | null; stufe?: string | null }, string>;
    studio_generate_video_ltx: Cmd<{ prompt: string; nodeId: string; startImagePath?: string | null; modellPrompt?: string | null }, string>;
    video_status: Cmd<NoArgs, ModellTeile>;

    // Desktop companion, selection shortcut and phone sync
    mini_beistand: Cmd<{ an: boolean }, null>;
    mini_fangen: Cmd<NoArgs, unknown>;
    mini_fest: Cmd<{ an: boolean }, unknown>;
    mini_gross: Cmd<NoArgs, unknown>;
    mini_loslassen: Cmd<NoArgs, unknown>;
    mini_platz: Cmd<{ breite?: number; hoehe?: number }, unknown>;
    mini_setzen: Cmd<
        { an?: boolean; figur?: string; abstand?: number; groesse?: number; fangen?: number; flink?: number; heimplatz?: boolean },
        null
    >;
    mini_werte: Cmd<NoArgs, Record<string, number>>;
    mini_ziehen: Cmd<NoArgs, unknown>;
    strahl_an: Cmd<{ an: boolean }, null>;
    sync_antwort: Cmd<{ id: number; body: string }, null>;
    sync_ip: Cmd<NoArgs, unknown>;
    sync_kabel_ip: Cmd<NoArgs, unknown>;
    sync_start: Cmd<{ tokenNeu: string; nurKabel: boolean }, string>;
    sync_stop: Cmd<NoArgs, null>;

    // Content tools
    capture_screen: Cmd<{ includeUi: boolean }, [string, string]>;
    figur_exportieren: Cmd<{ id: string; beschreibung: Json; ziel: string }, unknown>;
    figur_importieren: Cmd<{ quelle: string }, unknown>;
    figur_loeschen: Cmd<{ id: string }, null>;
    figur_ordner: Cmd<{ id: string }, string>;
    figur_ordner_zeigen: Cmd<{ id: string }, null>;
    figur_pose_loeschen: Cmd<{ id: string; pose: string }, null>;
    figur_pose_speichern: Cmd<{ id: string; pose: string; base64Png: string }, string>;
    figur_varianten: Cmd<{ id: string }, string[]>;
    figur_vorlage_speichern: Cmd<{ id: string; base64Png: string }, string>;
    import_image: Cmd<{ nodeId: string; src: string }, string>;
    import_image_bytes: Cmd<{ nodeId: string; base64Png: string }, string>;
    import_media: Cmd<{ nodeId: string; src: string }, string>;
    keep_screenshot: Cmd<{ path: string }, string>;
    ordner_inseln: Cmd<{ pfad: string }, unknown>;
    read_image_base64: Cmd<{ path: string }, string>;
    read_pdf_text: Cmd<{ path: string }, string>;
    web_suche: Cmd<{ anbieter: string; begriff: string; instanz?: string | null; schluessel?: string | null }, Treffer[]>;
}
