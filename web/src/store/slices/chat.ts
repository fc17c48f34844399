// The chat: messages of the active conversation, its side columns, drafts and the find bar.
import type { StateCreator } from "zustand";
import type { ChatMessage, Entwurf } from "../types";

export interface ChatSlice {
    messages: ChatMessage[];
    activeConversation: { id: string; label: string } | null;
    showTimeline: boolean;
    entwuerfe: Record<string, Entwurf>;
    chatFinderOffen: boolean;
    chatFinderWort: string;
    pendingShot: string | null;
    setMessages: (messages: ChatMessage[]) => void;
    addMessage: (message: ChatMessage) => void;
    appendToMessage: (id: string, text: string) => void;
    patchMessage: (id: string, felder: Partial<ChatMessage>) => void;
    removeMessage: (id: string) => void;
    setActiveConversation: (conversation: { id: string; label: string } | null) => void;
    setShowTimeline: (show: boolean) => void;
    toggleTimeline: () => void;
    setEntwurf: (conversation: string, entwurf: Entwurf) => void;
    setChatFinder: (open: boolean, wort?: string) => void;
    setPendingShot: (path: string | null) => void;
}

export const chatSlice: StateCreator<ChatSlice, [], [], ChatSlice> = (set) => ({
    messages: [],
    activeConversation: null,
    showTimeline: true,
    entwuerfe: {},
    chatFinderOffen: false,
    chatFinderWort: "",
    pendingShot: null,
    setMessages: (messages) => set({ messages }),
    addMessage: (message) => set((s) => ({ messages: [...s.messages, message] })),
    appendToMessage: (id, text) =>
        set((s) => ({ messages: s.messages.map((m) => (m.id === id ? { ...m, content: m.content + text } : m)) })),
    patchMessage: (id, felder) =>
        set((s) => ({ messages: s.messages.map((m) => (m.id === id ? { ...m, ...felder } : m)) })),
    removeMessage: (id) => set((s) => ({ messages: s.messages.filter((m) => m.id !== id) })),
    setActiveConversation: (activeConversation) => set({ activeConversation }),
    setShowTimeline: (showTimeline) => set({ showTimeline }),
    toggleTimeline: () => set((s) => ({ showTimeline: !s.showTimeline })),
    setEntwurf: (conversation, entwurf) =>
        set((s) => {
            const entwuerfe = { ...s.entwuerfe };
            if (!entwurf.text && !entwurf.bild) delete entwuerfe[conversation];
            else entwuerfe[conversation] = entwurf;
            return { entwuerfe };
        }),
    setChatFinder: (open, wort) =>
        set((s) => ({ chatFinderOffen: open, chatFinderWort: wort === undefined ? s.chatFinderWort : wort })),
    setPendingShot: (pendingShot) => set({ pendingShot }),
});
