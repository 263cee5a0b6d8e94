// Validates every .gltf file under a content folder with the Khronos glTF validator.
// Usage: node validate.mjs [CONTENT_DIR]   (default: the repository's content folder)
// Exits 1 when any file has an error or when no file was found, 0 otherwise; warnings are printed.
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import validator from 'gltf-validator';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] ?? path.join(here, '..', '..', '..', 'content'));

async function findGltf(dir) {
    const entries = await readdir(dir, { withFileTypes: true });
    entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const found = [];
    for (const entry of entries) {
        const full = path.join(dir, entry.name);
        if (entry.isDirectory())
            found.push(...(await findGltf(full)));
        else if (entry.name.endsWith('.gltf'))
            found.push(full);
    }
    return found;
}

async function validateFile(file) {
    const bytes = await readFile(file);
    return validator.validateBytes(new Uint8Array(bytes), {
        uri: path.basename(file),
        format: 'gltf',
        maxIssues: 50,
        // Our files embed their buffers; anything external is a fault worth reporting.
        externalResourceFunction: (uri) => Promise.reject(new Error(`external resource ${uri}`)),
    });
}

const files = await findGltf(root);
if (files.length === 0) {
    console.error(`no .gltf files under ${root}`);
    process.exit(1);
}

let failed = 0;
let warnings = 0;
for (const file of files) {
    const name = path.relative(root, file);
    let report;
    try {
        report = await validateFile(file);
    } catch (error) {
        console.error(`${name}: validator refused the file: ${error}`);
        failed++;
        continue;
    }
    const issues = report.issues;
    warnings += issues.numWarnings;
    if (issues.numErrors > 0)
        failed++;
    if (issues.numErrors > 0 || issues.numWarnings > 0) {
        console.log(`${name}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
        for (const message of issues.messages.filter((m) => m.severity <= 1))
            console.log(`  ${message.severity === 0 ? 'error' : 'warning'} ${message.code} ${message.pointer ?? ''}: ${message.message}`);
    }
}
console.log(`${files.length} glTF files checked: ${files.length - failed} valid, ${failed} with errors, ${warnings} warnings`);
process.exit(failed > 0 ? 1 : 0);
