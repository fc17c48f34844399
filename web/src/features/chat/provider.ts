// The page's one provider object and its demo stand-in, alive for the whole life of the main page.
import { DemoProvider } from "./demo";
import { OllamaProvider } from "./ollama";

export const provider = new OllamaProvider();
export const demoProvider = new DemoProvider();
