// node validate-gltf.js VALIDATOR_DIR FILE...: runs the Khronos glTF validator on each file and prints
// one line per file with its counts of errors, warnings, infos and hints (and each error's and
// warning's message). Exits 1 when a file has an error or a warning, or cannot be read: what the
// tools write has neither.
'use strict';
const fs = require('fs');
const path = require('path');

const [validatorDir, ...files] = process.argv.slice(2);
const validator = require(path.join(validatorDir, 'node_modules', 'gltf-validator'));

async function main() {
    let failed = false;
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: path.basename(file),
            // Everything the tools write is in one file.
            externalResourceFunction: (uri) => Promise.reject(new Error(`external resource ${uri}`)),
        });
        const i = report.issues;
        console.log(`validate-gltf: ${file}: ${i.numErrors} errors, ${i.numWarnings} warnings, ` +
                    `${i.numInfos} infos, ${i.numHints} hints`);
        for (const m of i.messages) {
            if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} at ${m.pointer}: ${m.message}`);
        }
        if (i.numErrors > 0 || i.numWarnings > 0) failed = true;
    }
    process.exit(failed ? 1 : 0);
}

main().catch((e) => {
    console.error(`validate-gltf: ${e.message || e}`);
    process.exit(1);
});
