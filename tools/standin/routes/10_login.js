// Sign-in: verification codes, login and the review state. The sample
// accounts and the one code the stand-in accepts are in data/login.json.
// A login issues a new token (ending the user's earlier session) and makes
// its user the one the live channel admits (api.session).
module.exports = (api) => {
  const phone = /^1[3-9]\d{9}$/;
  let nextBizId = 1;
  const issued = new Map(); // bizId -> mobile

  api.post('/login/get_verify_code_with_phone', (req) => {
    const mobile = String(req.body.mobile || '');
    if (!phone.test(mobile)) return api.fail(1, '手机号码格式错误');
    const bizId = `standin-biz-${nextBizId++}`;
    issued.set(bizId, mobile);
    return api.ok({ bizId });
  });

  api.post('/login/login_with_verify_code', (req) => {
    const { mobile, bizId, code } = req.body;
    const data = api.data('login');
    if (issued.get(bizId) !== mobile || code !== data.sampleCode) {
      return api.fail(data.wrongCode.code, data.wrongCode.msg);
    }
    const account = data.accounts[mobile];
    if (!account) return api.fail(1, '该号码不是站点账号');
    if (account.code !== undefined) return api.fail(account.code, account.msg);
    const token = api.issueToken(account);
    api.session = { uid: String(account.userInfo.id), token };
    return api.ok({ userInfo: { ...account.userInfo, token } });
  });

  // A signed-in account answers its own review state (...02 stays under
  // review); without a user, as after a 1003 login, the review has ended.
  api.post('/login/get_review_status', (req) => {
    const data = api.data('login');
    const { uid, token } = req.headers;
    const account = Object.values(data.accounts).find((a) => a.userInfo && String(a.userInfo.id) === uid
      && (api.currentSessions().some((s) => s.uid === uid && s.token === token) || api.isStanding(token, uid)));
    return api.ok(account ? { isInReview: Boolean(account.userInfo.isInReview) } : data.reviewStatus);
  });
};
