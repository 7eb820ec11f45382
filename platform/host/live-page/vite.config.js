import { defineConfig } from 'vite';

// dvhost serves the page under a per-start token (/TOKEN/...), so every asset
// URL is relative to index.html. The CMake build passes --outDir (the build's
// page folder).
export default defineConfig({
  base: './',
  build: {
    emptyOutDir: true,
    chunkSizeWarningLimit: 1024,
  },
});
