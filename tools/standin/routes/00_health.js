// A path to check that the stand-in is up.
module.exports = (api) => {
  api.get('/health', () => api.ok({ ok: true }));
};
