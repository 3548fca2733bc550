<tileset name="g"><tile id="0"><image source="a.png"/></tile><tile id="2"><image source="a.png"/></tile></tileset>
