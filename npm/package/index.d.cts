/** The package's ES module (processSheet, processMany, ...), once its engine is ready. */
export function load(): Promise<typeof import('./index.js')>;
