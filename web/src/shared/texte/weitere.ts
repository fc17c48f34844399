// The eight further languages translate only the most visible words; everything else falls back to English.
const kurz = (k: string[]) => (w: string[]): Record<string, string> =>
    Object.fromEntries(k.map((key, i) => [key, w[i] ?? ""]));

const FUENFZEHN = [
    "common.save",
    "common.close",
    "common.back",
    "common.name",
    "board.exit",
    "board.universe",
    "board.search",
    "board.structure",
    "board.gallery",
    "sidebar.title",
    "chat.placeholder",
    "chat.you",
    "panel.settings",
    "panel.profile",
    "panel.figure",
];
const DREIUNDZWANZIG = [
    ...FUENFZEHN,
    "common.saved",
    "common.loading",
    "board.dragHint",
    "chat.images",
    "chat.questions",
    "search.placeholder",
    "profile.language",
    "area.create",
];

const lang = kurz(DREIUNDZWANZIG);
const knapp = kurz(FUENFZEHN);

export const fr = lang([
    "Enregistrer", "Fermer", "Retour", "Nom", "Quitter le monde", "🌍 Départ", "Rechercher", "Vue d’ensemble", "Galerie",
    "🌍 Ton monde", "Écris quelque chose à Quonda …", "Toi", "Réglages", "À propos de toi", "Personnage",
    "Enregistré", "Chargement …", "Glisser déplace la vue", "Images", "Questions", "Rechercher …", "Langue",
    "Créer une zone",
]);
export const es = lang([
    "Guardar", "Cerrar", "Atrás", "Nombre", "Salir del mundo", "🌍 Inicio", "Buscar", "Vista general", "Galería",
    "🌍 Tu mundo", "Escribe algo a Quonda …", "Tú", "Ajustes", "Sobre ti", "Figura",
    "Guardado", "Cargando …", "Arrastra para mover la vista", "Imágenes", "Preguntas", "Buscar …", "Idioma",
    "Crear área",
]);
export const it = knapp([
    "Salva", "Chiudi", "Indietro", "Nome", "Esci dal mondo", "🌍 Inizio", "Cerca", "Panoramica", "Galleria",
    "🌍 Il tuo mondo", "Scrivi qualcosa a Quonda …", "Tu", "Impostazioni", "Su di te", "Figura",
]);
export const pt = knapp([
    "Guardar", "Fechar", "Voltar", "Nome", "Sair do mundo", "🌍 Início", "Pesquisar", "Visão geral", "Galeria",
    "🌍 O teu mundo", "Escreve algo à Quonda …", "Tu", "Definições", "Sobre ti", "Figura",
]);
export const nl = knapp([
    "Opslaan", "Sluiten", "Terug", "Naam", "Wereld verlaten", "🌍 Start", "Zoeken", "Overzicht", "Galerij",
    "🌍 Jouw wereld", "Schrijf Quonda iets …", "Jij", "Instellingen", "Over jou", "Figuur",
]);
export const ru = knapp([
    "Сохранить", "Закрыть", "Назад", "Имя", "Выйти из мира", "🌍 Старт", "Поиск", "Обзор", "Галерея",
    "🌍 Твой мир", "Напиши Quonda что-нибудь …", "Ты", "Настройки", "О тебе", "Фигура",
]);
export const zh = knapp([
    "保存", "关闭", "返回", "名称", "离开世界", "🌍 开始", "搜索", "概览", "图库",
    "🌍 你的世界", "给 Quonda 写点什么…", "你", "设置", "关于你", "角色",
]);
export const ar = knapp([
    "حفظ", "إغلاق", "رجوع", "الاسم", "مغادرة العالم", "🌍 البداية", "بحث", "نظرة عامة", "المعرض",
    "🌍 عالمك", "اكتب شيئًا إلى Quonda …", "أنت", "الإعدادات", "عنك", "الشخصية",
]);
