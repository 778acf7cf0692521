// Runs the web build under node from any folder: node bexani-node.js [options]
// The module reads its data file by a path relative to the working folder, so it runs from its
// own; BEXANI_DATA_DIR (the store's folder) is taken relative to where node was started.
'use strict';
const path = require('path');
if (process.env.BEXANI_DATA_DIR) process.env.BEXANI_DATA_DIR = path.resolve(process.env.BEXANI_DATA_DIR);
process.chdir(__dirname);
require('./bexani.js');
