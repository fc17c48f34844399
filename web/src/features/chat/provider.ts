// The page's one provider object and its demo stand-in, alive for the whole life of the main page.
import { OpenAiClient } from "../modelle/extern";
import { DemoProvider } from "./demo";
import { OllamaProvider } from "./ollama";

export const provider = new OllamaProvider();
provider.externClient = new OpenAiClient();
export const demoProvider = new DemoProvider();
