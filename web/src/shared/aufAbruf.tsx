// Screens loaded on demand: a component whose module comes with import() the first time it is shown, and the
// quiet placeholder that stands in while it loads (nothing to see, only marked busy).
import { lazy, Suspense, type ComponentType, type ReactNode } from "react";

export function Laedt() {
    return <div className="laedt" aria-busy="true" />;
}

/** The component `name` of the module that `laden` imports, loaded when first rendered. */
export function aufAbruf<M, K extends keyof M>(laden: () => Promise<M>, name: K): M[K] {
    // NB: the props are the component's own; lazy() only needs to know it gets a component.
    return lazy(async () => ({ default: (await laden())[name] as ComponentType<any> })) as unknown as M[K];
}

/** Shows `children` once their modules are there, the quiet placeholder until then. */
export function Nachgeladen({ children }: { children: ReactNode }) {
    return <Suspense fallback={<Laedt />}>{children}</Suspense>;
}
